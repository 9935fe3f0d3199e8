// Cue edits kept inside the file's ranges, the flipbook, the cue form's
// checks and the movie's own values.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <tuple>

#include "editor/cues.h"
#include "editor/frames.h"

namespace {

// Builds a movie of two blank frames; the form test below relies on this count for its "from 1 to
// 2" range.
MovieData twoFrames() {
    MovieData m;
    m.frames = {blankFrame(), blankFrame()};
    m.frameCount = 2;
    return m;
}

// Trace: with no cues, frame index 1 gets ticks 0 to 99. With cue ends 250 and 20, the largest is
// 250, so the new cue runs from 251 to 350.
TEST(CuesTest, NewCueStartsAfterTheLargestEndAndLasts100Ticks) {
    MovieData m = twoFrames();
    std::optional<Cue> first = newCueFor(m, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (Cue{1, 0, 99}));
    m.cues = {{0, 0, 250}, {1, 5, 20}};
    EXPECT_EQ(*newCueFor(m, 0), (Cue{0, 251, 350}));
    // From an end of INT_MAX - 99, the new cue's 100 ticks would end one past INT_MAX, so no cue
    // is given.
    m.cues = {{0, 0, INT_MAX - 99}};
    EXPECT_FALSE(newCueFor(m, 0)) << "would pass the largest tick";
}

// shiftedCue moves start and end together, while endMovedCue moves only the end. A move that would
// cross tick 0, INT_MAX or the start is clamped to the room left, and nullopt comes only when
// there is no room at all. For example, {5, INT_MAX - 3} plus 10 moves by 3 to {8, INT_MAX}.
TEST(CuesTest, MovesStayInsideTheTicksAndTheStartNeverPassesTheEnd) {
    struct Case {
        const char* name;
        bool wholeCue;
        Cue cue;
        int64_t delta;
        std::optional<std::pair<int32_t, int32_t>> result;
    } cases[] = {
        {"earlier by 1", true, {0, 5, 10}, -1, {{4, 9}}},
        {"later by 10", true, {0, 5, 10}, 10, {{15, 20}}},
        {"earlier stops at tick 0", true, {0, 5, 10}, -10, {{0, 5}}},
        {"at tick 0 cannot go earlier", true, {0, 0, 10}, -1, std::nullopt},
        {"later stops at the largest tick", true, {0, 5, INT_MAX - 3}, 10, {{8, INT_MAX}}},
        {"a start before 0 may only go later", true, {0, -5, 10}, -1, std::nullopt},
        {"a start before 0 goes later", true, {0, -5, 10}, 1, {{-4, 11}}},
        {"end earlier", false, {0, 5, 10}, -1, {{5, 9}}},
        {"end stops at the start", false, {0, 5, 10}, -10, {{5, 5}}},
        {"end at the start stays", false, {0, 5, 5}, -1, std::nullopt},
        {"end later", false, {0, 5, 10}, 10, {{5, 20}}},
        {"end at the largest tick stays", false, {0, 5, INT_MAX}, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<Cue> moved = c.wholeCue ? shiftedCue(c.cue, c.delta) : endMovedCue(c.cue, c.delta);
        // Presence is asserted first, so cases that expect nullopt skip the tick comparisons.
        ASSERT_EQ(moved.has_value(), c.result.has_value()) << c.name;
        if (!moved) continue;
        EXPECT_EQ(moved->start, c.result->first) << c.name;
        EXPECT_EQ(moved->end, c.result->second) << c.name;
    }
}

// Frame i covers ticks i*t to i*t + t - 1. For 1000 frames, t = INT_MAX / 1000 still fits, one
// tick more passes INT_MAX, and t = 0 is refused.
TEST(CuesTest, FlipbookShowsEachFrameForTTicksInOrder) {
    std::optional<std::vector<Cue>> cues = flipbookCues(3, 4);
    ASSERT_TRUE(cues);
    EXPECT_EQ(*cues, (std::vector<Cue>{{0, 0, 3}, {1, 4, 7}, {2, 8, 11}}));
    EXPECT_TRUE(flipbookCues(1000, int64_t(INT_MAX) / 1000));
    EXPECT_FALSE(flipbookCues(1000, int64_t(INT_MAX) / 1000 + 1));
    EXPECT_FALSE(flipbookCues(3, 0));
}

// The base cue carries 7, 8, 9 and flag bit 4, which the form does not show, and every accepted
// result keeps them. Frames are typed from 1, so "2" gives index 1, while "none" and "0" both give
// -1. The expected flags 4 and 5 show the checkbox turning only the skip-blanks bit on or off. An
// empty start fails with the start message.
TEST(CuesTest, TheFormChecksEveryFieldAndKeepsWhatItDoesNotShow) {
    MovieData m = twoFrames();
    Cue base{0, 5, 10, 7, 8, 9, uint16_t(4 | CUE_SKIP_BLANKS)};
    struct Case {
        CueFields fields;
        std::optional<Cue> cue;
        const char* why;
    } cases[] = {
        {{"2", "0", "99", false}, Cue{1, 0, 99, 7, 8, 9, 4}, ""},
        {{"none", "3", "3", true}, Cue{-1, 3, 3, 7, 8, 9, 5}, ""},
        {{"0", "3", "3", true}, Cue{-1, 3, 3, 7, 8, 9, 5}, ""},
        {{"3", "0", "1", false}, std::nullopt, "frame must be a number from 1 to 2, or none"},
        {{"1", "-1", "1", false}, std::nullopt, "start must be a tick from 0 to 2147483647"},
        {{"1", "0", "2147483648", false}, std::nullopt, "end must be a tick from 0 to 2147483647"},
        {{"1", "", "1", false}, std::nullopt, "start must be a tick from 0 to 2147483647"},
        {{"1", "9", "8", false}, std::nullopt, "end must not come before start"},
    };
    for (const Case& c : cases) {
        std::string why;
        std::optional<Cue> cue = cueFromFields(m, base, c.fields, why);
        EXPECT_EQ(cue, c.cue) << c.fields.frame << " " << c.fields.start << " " << c.fields.end;
        EXPECT_EQ(why, c.why);
    }
    // The base's frame index 0 is shown as "1".
    CueFields shown = fieldsOf(base);
    EXPECT_EQ(shown.frame, "1");
    EXPECT_TRUE(shown.skipBlanks);
}

// Only an entry that begins with "title=" counts as the title, and only the first one:
// "note=title=no" and "title=second" are left alone. The width is shown as "80" from the blank
// movie, and a missing author is added as a new entry at the end.
TEST(CuesTest, ValuesReplaceOnlyTitleAndAuthor) {
    MovieData m = twoFrames();
    m.stringTable1.entries = {"group=us", std::nullopt, "title=old", "note=title=no", "title=second"};
    MovieValues v = valuesOf(m);
    EXPECT_EQ(v.title, "old");
    EXPECT_EQ(v.author, "");
    EXPECT_EQ(v.width, "80");
    v.title = "new";
    v.author = "me";
    v.width = "40";
    v.height = "0";
    std::string why;
    ASSERT_TRUE(applyValues(v, m.width, m.height, m.stringTable1, why));
    EXPECT_EQ(m.width, 40u);
    EXPECT_EQ(m.height, 0u);
    EXPECT_EQ(m.stringTable1.entries,
              (std::vector<std::optional<std::string>>{"group=us", std::nullopt, "title=new", "note=title=no",
                                                       "title=second", "author=me"}));
    v.title.clear();
    ASSERT_TRUE(applyValues(v, m.width, m.height, m.stringTable1, why));
    // Clearing the title removes its entry, so the later entries shift down and index 2 becomes
    // "note=title=no".
    EXPECT_EQ(m.stringTable1.entries[2], "note=title=no") << "an emptied title is removed";

    // Each bad value fails with its message and leaves the width, the height and the string table
    // untouched.
    for (auto [w, h, message] : {std::tuple{"81", "25", "width must be a number from 0 to 80"},
                                 std::tuple{"80", "26", "height must be a number from 0 to 25"},
                                 std::tuple{"x", "25", "width must be a number from 0 to 80"}}) {
        StringTable before = m.stringTable1;
        uint32_t width = 1, height = 1;
        EXPECT_FALSE(applyValues({w, h, "t", "a"}, width, height, m.stringTable1, why));
        EXPECT_EQ(why, message);
        EXPECT_EQ(width, 1u);
        EXPECT_EQ(m.stringTable1, before) << "nothing changes on a bad value";
    }
}

} // namespace
