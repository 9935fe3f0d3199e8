/*
 * Checks the screen module's shared globals: the cell frame, the cursor, the current colour and
 * the clip. SetUp resets them before every test because they outlive each one. The tests fix the
 * writing rules: an off-screen setCursor goes to the centre, writes past column 79 or outside the
 * clip are dropped while the cursor still advances, and clearing keeps the cursor and the colour.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "screen/screen.h"

namespace {

// Resets the buffer, cursor, colour and clip to their start-up state.
class BufferTest : public ::testing::Test {
  protected:
    // setClip takes the left and right columns, then the top and bottom rows, so this clip covers
    // the whole 80 by 25 screen.
    void SetUp() override {
        // Zeroes every cell, so a cell that no write reached compares as ch 0.
        screenCells = {};
        setClip(0, 79, 0, 24);
        setCursor(0, 0);
        setColor(0, 0, 0);
    }
};

TEST_F(BufferTest, OffScreenCursorFallsBackToCentre) {
    struct Case {
        int row, col, wantRow, wantCol;
    };
    // Any row outside 0–24 or column outside 0–79 lands at row 12, column 40. Both corners are
    // kept as given.
    for (auto c : {Case{25, 0, 12, 40}, Case{0, 80, 12, 40}, Case{-1, 5, 12, 40}, Case{0, -1, 12, 40},
                   Case{24, 79, 24, 79}, Case{0, 0, 0, 0}}) {
        setCursor(c.row, c.col);
        EXPECT_EQ(cursorRow, c.wantRow) << c.row << "," << c.col;
        EXPECT_EQ(cursorCol, c.wantCol) << c.row << "," << c.col;
    }
}

TEST_F(BufferTest, PutCharClipsAtRightEdgeButKeepsAdvancing) {
    setColor(3, 5, 1);
    setCursor(4, 79);
    putChar('x');
    EXPECT_EQ(screenCells.at(4, 79), (Cell{'x', 3, 5, 1}));
    // Advancing past the edge leaves column 80 instead of recentring, unlike setCursor.
    EXPECT_EQ(cursorCol, 80);
    // Taken as a byte copy so that memcmp can show the second write changed no cell.
    Frame before = screenCells;
    putChar('y');
    EXPECT_EQ(cursorCol, 81);
    EXPECT_EQ(0, memcmp(&before, &screenCells, sizeof(Frame)));
}

TEST_F(BufferTest, ClipRectangleDropsWritesOutsideIt) {
    // Only columns 10–12 of row 2 can be written. Starting at column 9, 'a' falls left of the
    // clip, 'b' to 'd' fall inside, and 'e' lands at column 13, right of it.
    setClip(10, 12, 2, 2);
    setColor(7, 0, 0);
    setCursor(2, 9);
    putString("abcde");
    EXPECT_EQ(screenCells.at(2, 9).ch, 0);
    EXPECT_EQ(screenCells.at(2, 10).ch, 'b');
    EXPECT_EQ(screenCells.at(2, 12).ch, 'd');
    EXPECT_EQ(screenCells.at(2, 13).ch, 0);
    setCursor(3, 10);
    putChar('z');
    EXPECT_EQ(screenCells.at(3, 10).ch, 0);
    setCursor(1, 10);
    putChar('y');
    EXPECT_EQ(screenCells.at(1, 10).ch, 0) << "above the clip's top row";
}

TEST_F(BufferTest, PutStringTruncatesAtColumn80AndIgnoresEmpty) {
    setCursor(7, 75);
    putString("0123456789");
    for (int col = 75; col < 80; ++col) EXPECT_EQ(screenCells.at(7, col).ch, '0' + col - 75);
    EXPECT_EQ(screenCells.at(8, 0).ch, 0) << "must not wrap to the next row";
    EXPECT_EQ(cursorCol, 80);
    EXPECT_EQ(cursorRow, 7);
    setCursor(3, 3);
    putString("");
    EXPECT_EQ(cursorCol, 3);
}

TEST_F(BufferTest, ClearScreenBlanksEveryCellAndKeepsCursorAndColour) {
    setColor(2, 3, 1);
    setCursor(5, 6);
    putChar('q');
    clearScreen();
    for (int col = 0; col < SCREEN_COLS; ++col)
        for (int row = 0; row < SCREEN_ROWS; ++row) ASSERT_EQ(screenCells.at(row, col), (Cell{' ', 0, 0, 0}));
    // putChar moved the cursor from column 6 to 7, and clearScreen leaves it there.
    EXPECT_EQ(cursorCol, 7);
    EXPECT_EQ(currentFg, 2);
    EXPECT_EQ(currentBright, 1);
}

TEST_F(BufferTest, FrameLayoutIsColumnMajor) {
    setCursor(2, 1);
    putChar('k');
    const auto* bytes = reinterpret_cast<const uint8_t*>(&screenCells);
    // With 25 rows of four-byte cells, column 1 starts at byte 100 and row 2 adds 8 more bytes.
    EXPECT_EQ(bytes[1 * 100 + 2 * 4], 'k');
}

} // namespace
