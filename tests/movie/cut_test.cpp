// Cutting ticks out of a timeline, checked tick by tick against a model of
// playback.
#include <gtest/gtest.h>

#include <algorithm>

#include "movie/cut.h"
#include "tests/movie/playback_model.h"

namespace {

// Opaque and transparent cues, gaps where the screen holds, markers, and a
// frame no cue shows.
MovieData cutFixture() {
    std::vector<Frame> frames = {
        textFrame({"AAAAAAAA", "a"}),    // 0: opaque
        textFrame({"  B", "", "    b"}), // 1: overlay, blanks show through
        textFrame({"CCCCCCCC", "c"}),    // 2: opaque
        textFrame({"", "   D"}),         // 3: overlay
        textFrame({"spare"}),            // 4: never shown
        textFrame({"EEEE"}),             // 5: an overlay that leaves its cells
    };
    MovieData m =
        movieOf(frames, {cue(0, 0, 99), cue(1, 50, 59, true), cue(5, 20, 29, true), cue(2, 100, 199),
                         cue(3, 150, 250, true), cue(5, 230, 235, true), cue(1, 260, 270, true)});
    m.stringTable1 = markerTable({{10, "ten"}, {55, "mid"}, {150, "d"}, {265, "late"}});
    m.stringTable1.entries.emplace_back("title=cuts");
    return m;
}

struct Range {
    const char* name;
    int64_t from, to;
    bool keep;
};

class CutRangeTest : public testing::TestWithParam<Range> {};

TEST_P(CutRangeTest, EveryTickLeftPlaysTheScreenItPlayedBefore) {
    const Range& r = GetParam();
    MovieData in = cutFixture();
    CutPlan plan;
    std::string why;
    ASSERT_TRUE(planCut(in, r.from, r.to, r.keep, plan, why)) << why;
    MovieData out = in;
    applyCut(out, plan);

    // The ticks kept, in order: the timeline runs to the latest end (270).
    std::vector<int64_t> kept;
    for (int64_t t = 0; t <= 270; ++t)
        if ((t >= r.from && t < r.to) == r.keep) kept.push_back(t);
    std::vector<Frame> before = playedScreens(in), after = playedScreens(out);
    ASSERT_EQ(after.size(), kept.size() + 1) << "ticks played";
    for (size_t t = 0; t < kept.size(); ++t)
        ASSERT_TRUE(sameShown(after[t], before[size_t(kept[t])], in))
            << "tick " << t << " (was " << kept[t] << "): " << shownText(after[t], in) << " but "
            << shownText(before[size_t(kept[t])], in);
    EXPECT_TRUE(sameShown(after.back(), after[kept.size() - 1], in)) << "the last tick holds";

    // Markers inside the range go, the others move with their ticks.
    std::vector<Marker> expected;
    for (const Marker& m : movieMarkers(in.stringTable1)) {
        auto at = std::find(kept.begin(), kept.end(), m.tick);
        if (at != kept.end()) expected.push_back({at - kept.begin(), m.label});
    }
    EXPECT_EQ(movieMarkers(out.stringTable1), expected);
    EXPECT_EQ(out.stringTable1.entries.back(), "title=cuts");

    // Every frame left is shown by a cue, but the one never shown before.
    for (size_t f = 0; f < out.frames.size(); ++f) {
        bool shown =
            std::any_of(out.cues.begin(), out.cues.end(), [&](const Cue& c) { return c.frame == int(f); });
        bool spare = sameShown(out.frames[f], in.frames[4], in);
        EXPECT_TRUE(shown != spare) << "frame " << f << ": " << shownText(out.frames[f], in);
    }
    EXPECT_EQ(out.frameCount, int32_t(out.frames.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, CutRangeTest,
    testing::Values(
        Range{"start", 0, 50, false}, Range{"start_into_a_later_cue", 0, 120, false},
        Range{"end_past_the_last_tick", 200, 400, false}, Range{"end_from_a_hold", 255, 271, false},
        Range{"over_a_transparent_cue_start", 40, 55, false}, Range{"over_many_edges", 55, 155, false},
        Range{"a_held_gap_to_a_cue_start", 60, 150, false},
        Range{"inside_a_transparent_cue", 210, 240, false}, Range{"one_tick", 100, 101, false},
        Range{"residue_drawn_inside_the_range", 225, 262, false}, Range{"keep_middle", 55, 155, true},
        Range{"keep_start", 0, 100, true}, Range{"keep_past_the_end", 150, 300, true},
        Range{"keep_one_tick", 260, 261, true}, Range{"keep_a_held_stretch", 205, 255, true}),
    [](const testing::TestParamInfo<Range>& info) { return std::string(info.param.name); });

TEST(CutTest, RefusesRangesThatCutNothingOrEverything) {
    MovieData in = cutFixture();
    struct Case {
        int64_t from, to;
        bool keep;
        const char* says;
    } cases[] = {
        {50, 50, false, "must end after it starts"},
        {271, 300, false, "after the timeline's last tick, 270"},
        {271, 300, true, "after the timeline's last tick"},
        {0, 271, false, "whole timeline"},
    };
    for (const Case& c : cases) {
        CutPlan plan;
        std::string why;
        EXPECT_FALSE(planCut(in, c.from, c.to, c.keep, plan, why)) << c.from << ".." << c.to;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(CutTest, AMovieWithoutCuesKeepsItsFramesAndMovesItsMarkers) {
    MovieData in = movieOf({textFrame({"one"}), textFrame({"two"})}, {});
    in.stringTable1 = markerTable({{5, "a"}, {20, "b"}, {40, "c"}});
    CutPlan plan;
    std::string why;
    ASSERT_TRUE(planCut(in, 10, 30, false, plan, why)) << why;
    applyCut(in, plan);
    EXPECT_EQ(in.frames.size(), 2u);
    EXPECT_EQ(movieMarkers(in.stringTable1), (std::vector<Marker>{{5, "a"}, {20, "c"}}));
}

TEST(CutTest, AFullStoreRefusesACutThatNeedsAFrameWhereItJoins) {
    // 1000 frames all shown; the screen after the range is one no frame holds.
    std::vector<Frame> frames(MAX_FRAMES, textFrame({"x"}));
    std::vector<Cue> cues;
    for (int f = 0; f < MAX_FRAMES; ++f) cues.push_back(cue(int16_t(f), 0, 10));
    frames[0] = textFrame({"ab"});
    frames[1] = textFrame({" Z"});
    cues[1] = cue(1, 0, 10, true);
    cues.push_back(cue(0, 20, 30));
    cues.push_back(cue(1, 40, 50, true));
    // At tick 40 the screen is "aZ"; without ticks 15..39 it would be "xZ",
    // and no frame holds "aZ".
    MovieData in = movieOf(frames, cues);
    CutPlan plan;
    std::string why;
    EXPECT_FALSE(planCut(in, 15, 40, false, plan, why));
    EXPECT_NE(why.find("1000 frames"), std::string::npos) << why;
}

} // namespace
