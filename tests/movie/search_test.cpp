// Finding text in frames and on the timeline's screens, and reading markers.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "movie/markers.h"
#include "movie/search.h"
#include "movie/timeline.h"

namespace {

// A frame of blanks (byte `fill`) with `text` written at (row, col).
Frame frameWith(int row, int col, const std::string& text, uint8_t fill = ' ') {
    // Every cell gets the fill byte with fg 7, bg 0 and bright 0. Text past the last column is
    // dropped, so it never wraps onto the next row.
    Frame f;
    for (auto& column : f.cells)
        for (Cell& c : column) c = {fill, 7, 0, 0};
    for (size_t i = 0; i < text.size() && col + int(i) < SCREEN_COLS; ++i)
        f.at(row, col + int(i)).ch = uint8_t(text[i]);
    return f;
}

// Pairs frames with cues. lastTick is one past the latest cue end, or 0 when there are no cues,
// and it bounds each sweep.
struct Timeline {
    std::vector<Frame> frames;
    std::vector<Cue> cues;
    int64_t lastTick() const {
        int64_t latest = -1;
        for (const Cue& c : cues) latest = std::max<int64_t>(latest, c.end);
        return latest + 1;
    }
    std::vector<int64_t> appearances(const std::string& text, uint32_t width = 80,
                                     uint32_t height = 25) const {
        TimelinePainter painter(frames.data(), frames.size(), width, height, cues);
        std::vector<int64_t> ticks;
        // Sweeps from a cleared screen with smart case. The callback runs once per matching row at
        // a tick, so keeping only the first call of each tick yields one entry per tick.
        sweepMatches(painter, clearedScreen(), lastTick(), width, height, SearchText::smartCase(text),
                     [&](int64_t tick, int, const Frame&) {
                         if (ticks.empty() || ticks.back() != tick) ticks.push_back(tick);
                         return true;
                     });
        return ticks;
    }
};

TEST(SearchTest, CaseIsIgnoredUnlessTheTextHoldsACapital) {
    // smartCase searches case-sensitively only when the text holds a capital, so "make" finds
    // "Make" but "MAKE" and "mAKE" do not. The last case fails because the cell after the word is
    // a blank.
    Frame f = frameWith(3, 10, "Make all \x90t\x82");
    struct Case {
        std::string text;
        bool found;
    } cases[] = {
        {"make", true},
        {"Make", true},
        {"MAKE", false},
        {"mAKE", false},
        {"\x82t\x82", true},  // é matches É without a capital in the text
        {"\x90t\x90", false}, // É asks for case
        {"ke al", true},
        {"\x82t\x82  ", true}, // trailing blanks are cells too
        {"make all \x90t\x82x", false},
    };
    // holds takes the height before the width, while matchCells below takes the width first.
    for (const Case& c : cases) EXPECT_EQ(SearchText::smartCase(c.text).holds(f, 25, 80), c.found) << c.text;
    // Passing true ignores case outright, even for a text that is all capitals.
    EXPECT_TRUE(SearchText("MAKE", true).holds(f, 25, 80));
}

TEST(SearchTest, EveryLetterFoldsAndMatchesMayOverlap) {
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        // upper + 32 is the ASCII lowercase letter. Each pair must match under smart case and
        // under explicit ignoreCase, but not when case is kept.
        std::string up(1, upper), low(1, char(upper + 32));
        EXPECT_TRUE(SearchText::smartCase(low).holds(frameWith(0, 0, up), 25, 80)) << low << " finds " << up;
        EXPECT_TRUE(SearchText(up, true).holds(frameWith(0, 0, low), 25, 80)) << up << " finds " << low;
        EXPECT_FALSE(SearchText(up, false).holds(frameWith(0, 0, low), 25, 80)) << up;
    }
    // The bytes beside the letters are no letters: @ [ ` { fold to nothing.
    EXPECT_FALSE(SearchText("@[", true).holds(frameWith(0, 0, "`{"), 25, 80));
    EXPECT_FALSE(SearchText("`{", true).holds(frameWith(0, 0, "@["), 25, 80));

    // Every start is found, also where matches share cells.
    Frame f = frameWith(4, 1, "aaaa ababa");
    auto starts = [&](const char* text) {
        std::vector<int> cols;
        std::bitset<SCREEN_COLS> found = SearchText::smartCase(text).matchesInRow(f, 4, 80);
        for (int col = 0; col < SCREEN_COLS; ++col)
            if (found[size_t(col)]) cols.push_back(col);
        return cols;
    };
    EXPECT_EQ(starts("aa"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(starts("aba"), (std::vector<int>{6, 8}));
}

TEST(SearchTest, MatchesStayWithinOneRowAndTheShownArea) {
    // "make" fills columns 76-79 of row 2, the last four columns.
    Frame f = frameWith(2, 76, "make");
    f.at(3, 0).ch = 'x';
    EXPECT_FALSE(SearchText::smartCase("makex").holds(f, 25, 80)) << "no match across rows";
    EXPECT_TRUE(SearchText::smartCase("make").holds(f, 25, 80));
    // With width 79, column 79 is outside the shown area; with height 2, only rows 0 and 1 are
    // searched.
    EXPECT_FALSE(SearchText::smartCase("make").holds(f, 25, 79)) << "cut by the width";
    EXPECT_FALSE(SearchText::smartCase("make").holds(f, 2, 80)) << "cut by the height";
    Frame zeros = frameWith(0, 0, "a", 0);
    zeros.at(0, 2).ch = 'b';
    EXPECT_TRUE(SearchText::smartCase("a b").holds(zeros, 25, 80)) << "byte 0 shows as a blank";
    // matchCells lists (row, column) for each cell of each match; "ak" covers columns 77 and 78.
    EXPECT_EQ(matchCells(f, 80, 25, SearchText::smartCase("ak")),
              (std::vector<std::pair<int, int>>{{2, 77}, {2, 78}}));
}

TEST(SearchTest, FindFrameGoesEitherWayWithoutWrapping) {
    std::vector<Frame> frames = {frameWith(0, 0, "cat"), frameWith(0, 0, "dog"), frameWith(5, 5, "cat"),
                                 frameWith(0, 0, "cow")};
    SearchText cat = SearchText::smartCase("cat");
    int n = int(frames.size());
    // findFrame looks strictly after or before the start frame and returns -1 rather than wrapping
    // around. A start of -1 going forward makes frame 0 the first candidate.
    EXPECT_EQ(findFrame(frames.data(), n, 80, 25, cat, 0, true), 2);
    EXPECT_EQ(findFrame(frames.data(), n, 80, 25, cat, 2, true), -1);
    EXPECT_EQ(findFrame(frames.data(), n, 80, 25, cat, 2, false), 0);
    EXPECT_EQ(findFrame(frames.data(), n, 80, 25, cat, 0, false), -1);
    EXPECT_EQ(findFrame(frames.data(), n, 80, 25, cat, -1, true), 0);
}

TEST(SearchTest, TicksWhereTheTextAppears) {
    // "make" sits at columns 2-5 of row 1, and the mask's X lands on its "a" at column 3, so a
    // blank-skipping mask breaks the word. Going by these cases, a cue later in the list is drawn
    // over earlier ones, and a tick is recorded only when the text newly appears.
    Frame make = frameWith(1, 0, "$ make");
    Frame mask = frameWith(1, 3, "X"); // blanks elsewhere
    Frame other = frameWith(9, 0, "other");
    struct Case {
        const char* name;
        std::vector<Cue> cues;
        std::vector<int64_t> ticks;
    } cases[] = {
        {"shown from 5", {{0, 5, 20}}, {5}},
        {"a later screen that keeps it is no new match",
         {{0, 0, 9}, {2, 10, 20, -1, -1, -1, CUE_SKIP_BLANKS}},
         {0}},
        {"split by a cue drawn over it, then whole again",
         {{0, 0, 30}, {1, 10, 19, -1, -1, -1, CUE_SKIP_BLANKS}},
         {0, 20}},
        {"only under a transparent cue", {{2, 0, 4}, {0, 5, 5}, {1, 6, 9, -1, -1, -1, CUE_SKIP_BLANKS}}, {5}},
        {"covered by an opaque cue, then back", {{0, 0, 4}, {2, 5, 9}, {0, 10, 12}}, {0, 10}},
        {"a later cue in the list hides it while both run", {{0, 0, 20}, {2, 0, 9}}, {10}},
        {"cue left on screen after its end", {{0, 0, 4}}, {0}},
    };
    std::vector<Frame> frames = {make, mask, other};
    for (const Case& c : cases) {
        Timeline t{frames, c.cues};
        EXPECT_EQ(t.appearances("make"), c.ticks) << c.name;
    }
}

TEST(SearchTest, FindTickGoesEitherWayWithoutWrapping) {
    Timeline t{{frameWith(0, 0, "make"), frameWith(0, 0, "test")}, {{0, 10, 19}, {1, 20, 29}, {0, 30, 39}}};
    TimelinePainter painter(t.frames.data(), t.frames.size(), 80, 25, t.cues);
    SearchText make = SearchText::smartCase("make");
    auto find = [&](int64_t from, bool forward) {
        return findTick(painter, clearedScreen(), t.lastTick(), 80, 25, make, from, forward);
    };
    // "make" shows at ticks 10-19 and 30-39. findTick returns the next tick strictly after or
    // before `from` at which the text newly appears, so searching forward from 10 gives 30, not
    // 11; it returns -1 when there is none.
    EXPECT_EQ(find(0, true), 10);
    EXPECT_EQ(find(10, true), 30);
    EXPECT_EQ(find(30, true), -1);
    EXPECT_EQ(find(35, false), 30);
    EXPECT_EQ(find(30, false), 10);
    EXPECT_EQ(find(10, false), -1);
}

// The sweep against painting every change tick from scratch, over random
// movies of opaque and blank-skipping cues.
TEST(SearchTest, SweepAgreesWithPaintingEachTick) {
    // The fixed seed keeps all 40 rounds reproducible.
    std::mt19937 random(5);
    const char* words[] = {"ab", "ba", "a", "b"};
    for (int round = 0; round < 40; ++round) {
        Timeline t;
        for (int f = 0; f < 4; ++f) {
            Frame frame = frameWith(0, 0, "");
            for (int k = 0; k < 12; ++k)
                frame.at(int(random() % 3), int(random() % 6)).ch = uint8_t("ab"[random() % 2]);
            t.frames.push_back(frame);
        }
        for (int i = 0; i < 8; ++i) {
            // Starts range from -3 to 36 and frame numbers from -2 to 4, so cues starting before
            // tick 0 and cues naming frames that don't exist are part of the mix.
            int32_t start = int32_t(random() % 40) - 3;
            t.cues.push_back({int16_t(random() % 5 - (random() % 9 == 0 ? 2 : 0)), start,
                              start + int32_t(random() % 15), -1, -1, -1,
                              uint16_t(random() % 2 ? CUE_SKIP_BLANKS : 0)});
        }
        // A width of 1 to 6 sometimes cuts rows short of the six filled columns.
        uint32_t width = 1 + random() % 6;
        TimelinePainter painter(t.frames.data(), t.frames.size(), width, 3, t.cues);
        for (const char* word : words) {
            SearchText text = SearchText::smartCase(word);
            std::vector<std::pair<int64_t, int>> expected, got;
            Frame before = clearedScreen();
            // The reference paints each change tick onto a cleared screen. A row counts when it
            // has a match start at a column that had none at the previous change tick, or any
            // match at tick 0.
            for (int64_t tick : painter.changeTicks()) {
                // Change ticks past lastTick fall outside the sweep, so the reference stops there
                // too.
                if (tick > t.lastTick()) break;
                Frame now = clearedScreen();
                painter.paint(now, 0, tick);
                for (int row = 0; row < 3; ++row) {
                    auto was = text.matchesInRow(before, row, int(width));
                    auto is = text.matchesInRow(now, row, int(width));
                    if ((tick == 0 ? is : is & ~was).any()) expected.emplace_back(tick, row);
                }
                before = now;
            }
            sweepMatches(painter, clearedScreen(), t.lastTick(), width, 3, text,
                         [&](int64_t tick, int row, const Frame&) {
                             got.emplace_back(tick, row);
                             return true;
                         });
            // The sweep must report the same (tick, row) pairs in the same order.
            ASSERT_EQ(got, expected) << "round " << round << " word " << word;
        }
    }
}

TEST(MarkerTest, EntriesReadBackInTickOrder) {
    StringTable table;
    // Entries left out: a negative, non-numeric or too-large tick, a blank before the number, no
    // marker prefix, and null entries. The result is sorted by tick, with the two markers at 300
    // kept in table order.
    table.entries = {markerEntry(300, "build"),
                     std::string("title=x"),
                     markerEntry(10, ""),
                     std::string("marker=-5 negative"),
                     std::string("marker=12x no"),
                     std::string("marker= 7"),
                     std::nullopt,
                     markerEntry(300, "second at 300"),
                     std::string("marker=99999999999 big")};
    std::vector<Marker> markers = movieMarkers(table);
    EXPECT_EQ(markers, (std::vector<Marker>{{10, ""}, {300, "build"}, {300, "second at 300"}}));
    // markerFrom returns the first marker strictly after the tick going forward, or the nearest
    // one strictly before it going back, and nullptr when there is none.
    EXPECT_EQ(markerFrom(markers, 10, true)->tick, 300);
    EXPECT_EQ(markerFrom(markers, 9, true)->tick, 10);
    EXPECT_EQ(markerFrom(markers, 300, true), nullptr);
    EXPECT_EQ(markerFrom(markers, 300, false)->tick, 10);
    EXPECT_EQ(markerFrom(markers, 10, false), nullptr);
}

} // namespace
