// The viewer's drawing into the screen buffer (frame view, border, status
// line, key code) and its frame stepping.
#include <gtest/gtest.h>

#include <string>

#include "movie/movie.h"
#include "screen/screen.h"
#include "viewer/view.h"

namespace {

// The text of buffer row `row`, one character per cell.
std::string rowText(int row) {
    // The buffer is shared, so this reads whatever the last draw call left in row `row`.
    std::string s;
    for (int col = 0; col < SCREEN_COLS; ++col) s += char(screenCells.at(row, col).ch);
    return s;
}

// A movie cell that tells where it came from.
Cell pictureCell(int row, int col) {
    // Letter, foreground and bright all depend on the position, so a cell copied to the wrong
    // place differs from the one expected there.
    return {uint8_t('a' + (row + col) % 26), uint8_t(col % 8), 3, uint8_t(row % 2)};
}

constexpr Cell BORDER{'+', 0, 0, 1};
constexpr Cell BLANK{' ', 0, 0, 0};

class ViewTest : public ::testing::Test {
  protected:
    // The drawing and stepping functions all work on shared movie, frame, clip, colour and buffer
    // state, so each test starts from one full-screen frame and a blank buffer; clip and colour
    // are set before clearScreen runs.
    void SetUp() override {
        movie.frameCount = 1;
        movie.width = SCREEN_COLS;
        movie.height = SCREEN_ROWS;
        movie.frames[0] = {};
        currentFrame = 0;
        setClip(0, 79, 0, 24);
        setColor(0, 0, 0);
        screenCells = {};
        clearScreen();
    }
};

TEST_F(ViewTest, FrameViewShowsThePictureWithABrightBlackBorderRightAndBelow) {
    struct Size {
        uint32_t width, height;
    };
    // For 40 x 10, the picture fills rows 0 to 9 and columns 0 to 39, and the border takes column
    // 40 for rows 0 to 10 and row 10 for columns 0 to 40; 0 x 0 leaves only the corner at (0, 0),
    // and 80 x 25 or more shows no border at all.
    for (auto size : {Size{40, 10}, Size{80, 25}, Size{79, 24}, Size{0, 0}, Size{1, 30}, Size{5000, 5000}}) {
        movie.width = size.width;
        movie.height = size.height;
        // Frame 2 is the one filled, so the picture must come from currentFrame and not from frame
        // 0.
        movie.frames[2] = {};
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) movie.frames[2].at(row, col) = pictureCell(row, col);
        movie.frameCount = 3;
        currentFrame = 2;
        clearScreen();
        drawFrameView();
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) {
                // Unsigned row and column compare directly with the unsigned sizes, including
                // 5000.
                uint32_t r = uint32_t(row), c = uint32_t(col);
                Cell want = BLANK;
                if (c < size.width && r < size.height)
                    want = pictureCell(row, col);
                else if ((c == size.width && r <= size.height) || (r == size.height && c <= size.width))
                    want = BORDER;
                ASSERT_EQ(screenCells.at(row, col), want)
                    << size.width << "x" << size.height << " at row " << row << ", col " << col;
            }
    }
}

TEST_F(ViewTest, StatusLineIsBrightWhiteOnBlackAcrossRowZero) {
    movie.width = 40;
    movie.height = 10;
    movie.frameCount = 5;
    currentFrame = 2;
    drawFrameView();
    drawStatusLine();
    // The count is one-based: currentFrame 2 of 5 frames reads "Frame 3 of 5".
    EXPECT_EQ(rowText(0), " Frame 3 of 5       []: Select Frame    g: Load   p: Play   ?: Help   ESC: Quit ");
    for (int col = 0; col < SCREEN_COLS; ++col) {
        const Cell& cell = screenCells.at(0, col);
        EXPECT_TRUE(cell.fg == 7 && cell.bg == 0 && cell.bright == 1) << "col " << col;
    }
    // The status line covers the top row of the frame, and only that.
    EXPECT_EQ(screenCells.at(10, 40), BORDER);
    EXPECT_EQ(screenCells.at(1, 40), BORDER);
}

TEST_F(ViewTest, StatusLineCountsAsTheMovieSays) {
    struct Case {
        int32_t frameCount;
        uint32_t current;
        const char* text;
    };
    // The frame count is printed as it stands, 0 and -3 included, while the current frame is
    // always one more than its index (999 reads 1000).
    for (auto c : {Case{1, 0, " Frame 1 of 1 "}, Case{1000, 999, " Frame 1000 of 1000"},
                   Case{0, 0, " Frame 1 of 0 "}, Case{-3, 0, " Frame 1 of -3 "}}) {
        movie.frameCount = c.frameCount;
        currentFrame = c.current;
        drawStatusLine();
        EXPECT_EQ(rowText(0).substr(0, std::string(c.text).size()), c.text);
    }
}

TEST_F(ViewTest, FrameKeysWrapBothWaysAndDoNothingWithoutFrames) {
    struct Case {
        int32_t frameCount;
        uint32_t from;
        int delta;
        uint32_t to;
    };
    // Stepping wraps at both ends (back from 0 of 5 gives 4); with no frames currentFrame stays as
    // it was, even at an index past the end such as 7.
    for (auto c :
         {Case{5, 0, -1, 4}, Case{5, 4, +1, 0}, Case{5, 2, +1, 3}, Case{5, 2, -1, 1}, Case{1, 0, +1, 0},
          Case{1, 0, -1, 0}, Case{0, 0, +1, 0}, Case{0, 0, -1, 0}, Case{0, 7, -1, 7}}) {
        movie.frameCount = c.frameCount;
        currentFrame = c.from;
        stepFrame(c.delta);
        EXPECT_EQ(currentFrame, c.to) << c.frameCount << " frames, from " << c.from << " by " << c.delta;
    }
}

TEST_F(ViewTest, PagesMoveTwentyFiveFramesAndStopAtTheEnds) {
    struct Case {
        int32_t frameCount;
        uint32_t from;
        int direction;
        uint32_t to;
    } cases[] = {{100, 0, +1, 25}, {100, 80, +1, 99}, {100, 30, -1, 5}, {100, 10, -1, 0}, {0, 3, +1, 3}};
    for (const Case& c : cases) {
        movie.frameCount = c.frameCount;
        currentFrame = c.from;
        pageFrames(c.direction);
        EXPECT_EQ(currentFrame, c.to) << c.frameCount << " frames, from " << c.from;
    }
}

TEST_F(ViewTest, HomeAndEndGoToTheFirstAndLastFrame) {
    struct Case {
        int32_t frameCount;
        uint32_t from;
        bool last;
        uint32_t to;
    };
    // "Last" means frameCount - 1 (999 of 1000); with no frames the current index is left alone.
    for (auto c : {Case{5, 2, true, 4}, Case{5, 2, false, 0}, Case{1, 0, true, 0}, Case{1000, 3, true, 999},
                   Case{0, 7, true, 7}, Case{0, 7, false, 7}}) {
        movie.frameCount = c.frameCount;
        currentFrame = c.from;
        showEndFrame(c.last);
        EXPECT_EQ(currentFrame, c.to)
            << c.frameCount << " frames, from " << c.from << (c.last ? " to last" : " to first");
    }
}

TEST_F(ViewTest, KeyCodeShowsTheSignedByteAloneAtRowOneColumnOne) {
    struct Case {
        uint8_t key;
        const char* text;
    };
    // The byte is read as signed: 224 gives 224 - 256 = -32, and 0x9A (154) gives -102.
    for (auto c : {Case{224, "-32"}, Case{128, "-128"}, Case{255, "-1"}, Case{0x9A, "-102"}}) {
        drawFrameView();
        drawStatusLine();
        // The expected text cells use this colour, so drawKeyCode writes in the current colour.
        setColor(2, 1, 0);
        drawKeyCode(c.key);
        std::string text = c.text;
        // All cells but the text are expected blank, so the frame and status line drawn just
        // before must be gone once the key code is drawn.
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) {
                size_t i = size_t(col - 1);
                bool inText = row == 1 && col >= 1 && i < text.size();
                Cell want = inText ? Cell{uint8_t(text[i]), 2, 1, 0} : BLANK;
                ASSERT_EQ(screenCells.at(row, col), want) << c.text << " at row " << row << ", col " << col;
            }
    }
}

} // namespace
