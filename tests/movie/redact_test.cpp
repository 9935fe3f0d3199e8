// Painting text out of every screen a movie shows, its frames and strings.
#include <gtest/gtest.h>

#include "movie/redact.h"
#include "tests/movie/playback_model.h"

namespace {

constexpr uint8_t BLOCK = 219;

std::vector<std::unique_ptr<TextMatcher>> plain(const std::string& text, bool ignoreCase = false) {
    std::vector<std::unique_ptr<TextMatcher>> m;
    m.push_back(plainMatcher(SearchText(text, ignoreCase)));
    return m;
}

// Whether the model of playback shows `text` at any tick.
bool anyScreenShows(const MovieData& m, const std::string& text) {
    SearchText s(text, false);
    for (const Frame& screen : playedScreens(m))
        if (s.holds(screen, int(m.height), int(m.width))) return true;
    return false;
}

TEST(RedactTest, TextComposedFromABaseAndAnOverlayIsPaintedInBothFrames) {
    // "hunter2" shows only while the overlay finishes the word; the base
    // alone shows "hun", the overlay alone "ter2".
    Frame base = textFrame({"pass: hun     ok", "hun"});
    base.at(0, 6).fg = 2; // colours kept
    MovieData m = movieOf({base, textFrame({"         ter2"}), textFrame({"hunter"})},
                          {cue(0, 0, 99), cue(1, 40, 60, true), cue(2, 100, 120)});
    ASSERT_TRUE(anyScreenShows(m, "hunter2"));
    RedactCount count;
    std::string why;
    ASSERT_TRUE(redactMovie(m, plain("hunter2"), BLOCK, count, why)) << why;
    EXPECT_FALSE(anyScreenShows(m, "hunter2"));
    EXPECT_EQ(count.matches, 1u);
    EXPECT_EQ(count.screens, 1u);
    EXPECT_EQ(count.strings, 0u);
    // Only the cells of the match: "pass: " and the second row's "hun" stay,
    // as does the frame that never held the match.
    EXPECT_EQ(shownText(m.frames[0], m).substr(0, 24), "pass: \xDB\xDB\xDB     ok    |hun");
    EXPECT_EQ(m.frames[0].at(0, 6), (Cell{BLOCK, 2, 0, 0}));
    EXPECT_EQ(shownText(m.frames[1], m).substr(0, 13), "         \xDB\xDB\xDB\xDB");
    EXPECT_EQ(shownText(m.frames[2], m).substr(0, 6), "hunter");
}

TEST(RedactTest, TextShownAtSomeTicksOnlyAndInUnshownFramesAndStrings) {
    MovieData m =
        movieOf({textFrame({"nothing here"}), textFrame({"the KEY=abc"}), textFrame({"spare key=abc"})},
                {cue(0, 0, 9), cue(1, 10, 19), cue(0, 20, 29)});
    m.stringTable1 = markerTable({{10, "key=abc typed"}});
    m.stringTable1.entries.emplace_back(std::nullopt);
    m.stringTable2.entries.emplace_back("command=echo KEY=ABC; key=abc");
    RedactCount count;
    std::string why;
    ASSERT_TRUE(redactMovie(m, plain("key=abc", true), '#', count, why)) << why;
    EXPECT_EQ(shownText(m.frames[1], m).substr(0, 11), "the #######");
    EXPECT_EQ(shownText(m.frames[2], m).substr(0, 13), "spare #######");
    EXPECT_EQ(shownText(m.frames[0], m).substr(0, 12), "nothing here");
    EXPECT_EQ(movieMarkers(m.stringTable1), (std::vector<Marker>{{10, "####### typed"}}));
    EXPECT_EQ(m.stringTable2.entries[0], "command=echo #######; #######");
    EXPECT_EQ(count.strings, 2u);
    EXPECT_EQ(count.screens, 1u);
    EXPECT_EQ(remainingMatches(m, plain("key=abc", true)), 0u);
}

TEST(RedactTest, ARegexPaintsEachMatchWithinARow) {
    MovieData m =
        movieOf({textFrame({"card 4111-2222 ok", "id 12-34 and 9999-0000"})}, {cue(0, 0, 9)}, 30, 3);
    std::string why;
    std::vector<std::unique_ptr<TextMatcher>> matchers;
    matchers.push_back(regexMatcher("[0-9]{4}-[0-9]{4}", false, why));
    ASSERT_TRUE(matchers[0]) << why;
    RedactCount count;
    ASSERT_TRUE(redactMovie(m, matchers, BLOCK, count, why)) << why;
    EXPECT_EQ(count.matches, 2u);
    EXPECT_EQ(shownText(m.frames[0], m).substr(0, 62),
              "card \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB ok             |id 12-34 and "
              "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB        |");
    EXPECT_FALSE(regexMatcher("a(", false, why));
    EXPECT_FALSE(why.empty());
    // Anchors see the row's text without its trailing blanks.
    matchers.clear();
    matchers.push_back(regexMatcher("ok$", false, why));
    EXPECT_EQ(remainingMatches(movieOf({textFrame({"it is ok"})}, {}), matchers), 1u);
    EXPECT_EQ(remainingMatches(movieOf({textFrame({"ok then"})}, {}), matchers), 0u);
}

TEST(RedactTest, MatchesNoFrameSuppliesAreReported) {
    // The glyph forms the text again: painting cannot remove it.
    MovieData m = movieOf({textFrame({"xx##xx"})}, {cue(0, 0, 9)});
    RedactCount count;
    std::string why;
    EXPECT_FALSE(redactMovie(m, plain("#"), '#', count, why));
    EXPECT_NE(why.find("remain"), std::string::npos) << why;
}

} // namespace
