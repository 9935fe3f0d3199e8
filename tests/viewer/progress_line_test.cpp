// The progress line's text at any width, and the pan keys.
#include <gtest/gtest.h>

#include <string>

#include "screen/layout.h"
#include "tests/support/key_codes.h"
#include "viewer/progress_line.h"

namespace {

// The line with CP437 bar glyphs as "#" (done) and "-" (to do).
std::string readable(std::string s) {
    // Each byte is replaced by one byte, so the length is kept; every other byte passes through
    // unchanged, which lets the expected texts be plain ASCII.
    for (char& c : s) c = c == char(0xDB) ? '#' : c == char(0xB0) ? '-' : c;
    return s;
}

// The cases' expectations show the state's first two fields printed as hundredths (50 gives 0.50)
// and a bar filling the room left after the words; for 50 of 101 at width 40, the words take 23
// columns, the bar 16 (8 done, 8 to do) and a closing space 1.
TEST(ProgressLineTest, ShowsTheStateTheTimeABarAndAnUnusualSpeed) {
    struct Case {
        PlaybackState state;
        int width;
        std::string text;
    } cases[] = {
        {{0, 101, false, 1}, 40, " playing  0.00 / 1.01  ---------------- "},
        {{50, 101, true, 1}, 40, " paused   0.50 / 1.01  ########-------- "},
        {{100, 101, false, 2}, 40, " playing  1.00 / 1.01  ############  2x "},
        {{25, 101, false, 0.125}, 40, " playing  0.25 / 1.01  ###-------  1/8x "},
        {{0, 1, true, 1.5}, 36, " paused   0.00 / 0.01  ######  1.5x "},
        // Too narrow for a bar: no bar, and words cut to the width.
        {{123456, 200000, false, 16}, 30, " playing  1234.56 / 2000.00   "},
        // Past an hour: hours, minutes and seconds.
        {{549400, 610396, false, 1}, 40, " playing  1:31:34.00 / 1:41:43.96  #### "},
        {{0, 360000, true, 1}, 36, " paused   0:00:00.00 / 1:00:00.00   "},
        {{5, 10, false, 1}, 5, " play"},
        {{5, 10, false, 1}, 0, ""},
        {{5, 10, false, 1},
         200,
         std::string(" playing  0.05 / 0.10  ") + std::string(31, '#') + std::string(25, '-') + " "},
    };
    // Widths above 80 are capped: the 200-wide case expects 23 columns of words, 31 done, 25 to do
    // and one space, which is 80.
    for (const Case& c : cases) {
        std::string got = readable(progressText(c.state, c.width));
        EXPECT_EQ(got, c.text) << "width " << c.width;
        EXPECT_EQ(got.size(), size_t(std::min(c.width, 80)));
    }
}

TEST(ProgressLineTest, PanKeysMoveTheWindowAndOthersDoNot) {
    // The pan offset outlives each call, so the cases start from the top-left and each one
    // continues from where the last left it; the reset at the end keeps that offset from reaching
    // later tests.
    resetPan();
    struct Case {
        int key;
        bool pans;
        // The expectations show a page moving by the 10 rows of the window (1 to 11), the row
        // stopping at 15 on a second page, and shift with left or right moving 10 columns; plain
        // right and 'j' leave the window where it was.
        int row, col; // where the window of a 10 x 30 terminal is afterwards
    } cases[] = {
        {KEY_CODE_DOWN, true, 1, 0},
        {KEY_CODE_PAGE_DOWN, true, 11, 0},
        {KEY_CODE_PAGE_DOWN, true, 15, 0},
        {KEY_CODE_UP, true, 14, 0},
        {KEY_CODE_SHIFT_RIGHT, true, 14, 10},
        {KEY_CODE_SHIFT_LEFT, true, 14, 0},
        {KEY_CODE_PAGE_UP, true, 4, 0},
        {KEY_CODE_RIGHT, false, 4, 0},
        {'j', false, 4, 0},
    };
    for (const Case& c : cases) {
        // panForKey reports whether the key panned, and screenWindow then reads the offset that
        // call left behind.
        EXPECT_EQ(panForKey(keyFromCode(c.key), 10, 30), c.pans) << c.key;
        ScreenWindow w = screenWindow(10, 30);
        EXPECT_EQ(w.row, c.row) << c.key;
        EXPECT_EQ(w.col, c.col) << c.key;
    }
    resetPan();
}

} // namespace

namespace {

TEST(ProgressLineTest, MarkersShowOnTheBarWithTheLastOnePassed) {
    std::vector<Marker> markers = {{0, "start"}, {50, "make all the things"}, {100, ""}};
    struct Case {
        int64_t tick;
        int width;
        std::string note;
        std::string text;
    } cases[] = {
        {0, 60, "", " playing  0.00 / 1.01  start  |--------------|------------| "},
        {49, 60, "", " playing  0.49 / 1.01  start  |#############-|------------| "},
        // A long label takes at most half the bar's room.
        {50, 60, "", " playing  0.50 / 1.01  make all the thi  |########|-------| "},
        {100, 60, "", " playing  1.00 / 1.01  |#################|################| "},
        {10, 60, "not found: x", " playing  0.10 / 1.01  not found: x  |#---------|---------| "},
        {0, 28, "", " playing  0.00 / 1.01  |-|| "},
    };
    for (const Case& c : cases) {
        // The state is 101 ticks long, playing, at normal speed; only the tick, width and note
        // vary between cases.
        std::string got = readable(progressText({c.tick, 101, false, 1}, c.width, markers, c.note));
        EXPECT_EQ(got, c.text) << "tick " << c.tick;
        // These widths are all under 80, so the exact width is expected here.
        EXPECT_EQ(got.size(), size_t(c.width));
    }
}

} // namespace
