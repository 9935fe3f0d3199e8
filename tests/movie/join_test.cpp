// Joining timelines: each part plays as it did alone, one after another.
#include <gtest/gtest.h>

#include "movie/join.h"
#include "tests/movie/playback_model.h"

namespace {

// Names the parts m1.cmv, m2.cmv and so on in list order, so a refusal names each part by its
// place in the list. The expected messages below depend on that numbering.
bool join(std::vector<const MovieData*> movies, MovieData& out, std::string& why) {
    std::vector<JoinPart> parts;
    for (size_t i = 0; i < movies.size(); ++i)
        parts.push_back({movies[i], "m" + std::to_string(i + 1) + ".cmv"});
    return joinMovies(parts, out, why);
}

TEST(JoinTest, EachPartPlaysAsAloneAfterThePreviousOneWithSharedFramesStoredOnce) {
    Frame shared = textFrame({"shared"});
    // Part a draws frame 0 on ticks 0-9 and frame 1 on ticks 10-19, so alone it plays ticks 0..20.
    // The joined timeline therefore starts b at tick 20, which is where b's markers land.
    MovieData a = movieOf({shared, textFrame({"A only"})}, {cue(0, 0, 9), cue(1, 10, 19)});
    a.stringTable1 = markerTable({{5, "a5"}});
    a.stringTable1.entries.emplace_back("title=first");
    a.stringTable2.entries.emplace_back("two");
    // Starts with a cue whose blanks show what came before: alone, that is
    // the cleared screen.
    MovieData b =
        movieOf({textFrame({"   over"}), shared}, {cue(0, 0, 4, true), cue(1, 5, 14), cue(0, -3, 30, true)});
    // Shifted by b's start on the joined timeline, these markers become 20 and 32.
    b.stringTable1 = markerTable({{0, "b0"}, {12, "b12"}});
    b.stringTable1.entries.emplace_back("title=second");

    MovieData out;
    std::string why;
    // Part a appears twice, so its frames and the frame shared with b must not be stored again.
    ASSERT_TRUE(join({&a, &b, &a}, out, why)) << why;
    // Three distinct frames, and perhaps one for the screen where b starts.
    EXPECT_LE(out.frames.size(), 4u);
    EXPECT_EQ(out.frameCount, int32_t(out.frames.size()));

    std::vector<Frame> joined = playedScreens(out);
    int64_t offset = 0;
    for (const MovieData* part : {&a, &b, &a}) {
        std::vector<Frame> alone = playedScreens(*part);
        // Stops before each part's last played tick, because the next part's tick 0 takes that
        // same position.
        for (size_t t = 0; t + 1 < alone.size(); ++t)
            ASSERT_TRUE(sameShown(joined[size_t(offset) + t], alone[t], out))
                << "tick " << t << " of the part at " << offset << ": "
                << shownText(joined[size_t(offset) + t], out);
        // Parts overlap by one tick: a's 21 ticks move the offset by 20, so b starts at 20.
        offset += int64_t(alone.size()) - 1;
    }
    // Only the last part's closing tick lies beyond the sum of the overlapping offsets.
    EXPECT_EQ(int64_t(joined.size()), offset + 1);

    EXPECT_EQ(movieMarkers(out.stringTable1),
              (std::vector<Marker>{{5, "a5"}, {20, "b0"}, {32, "b12"}, {56, "a5"}}));
    EXPECT_EQ(out.stringTable1.entries[1], "title=first");
    // Only a has a second table, and the output keeps it unchanged.
    EXPECT_EQ(out.stringTable2, a.stringTable2);
}

TEST(JoinTest, RefusesMoreThan1000FramesAndDifferentSizesNamingThem) {
    std::vector<Frame> frames;
    // Six hundred frames, each with different text.
    for (int i = 0; i < 600; ++i) frames.push_back(textFrame({std::to_string(i)}));
    MovieData first = movieOf(frames, {cue(0, 0, 9)});
    // Row 3 is blank in every frame of the first movie, so this star makes all 600 frames of the
    // second movie differ from the first. Joined, that is 1200 distinct frames, over the 1000
    // limit.
    for (Frame& f : frames) f.at(3, 0).ch = '*';
    MovieData second = movieOf(frames, {cue(0, 0, 9)});
    MovieData out;
    std::string why;
    EXPECT_FALSE(join({&first, &second}, out, why));
    EXPECT_NE(why.find("1200 frames"), std::string::npos) << why;
    // The same frames twice fit.
    EXPECT_TRUE(join({&first, &first}, out, why)) << why;
    EXPECT_EQ(out.frames.size(), 600u);

    // This movie is 40 x 10, against the default 20 x 4 of first.
    MovieData small = movieOf({textFrame({"x"})}, {cue(0, 0, 9)}, 40, 10);
    EXPECT_FALSE(join({&first, &small}, out, why));
    EXPECT_NE(why.find("m1.cmv is 20 x 4 but m2.cmv is 40 x 10"), std::string::npos) << why;

    MovieData still = movieOf({textFrame({"x"})}, {});
    EXPECT_FALSE(join({&first, &still}, out, why));
    EXPECT_NE(why.find("m2.cmv has no cues"), std::string::npos) << why;
}

} // namespace
