// The terminal picture at every size: the screen centred on larger
// terminals, a pannable window with corner marks on smaller ones, the lines
// below it, and nothing left over from another size.
#include <gtest/gtest.h>

#include <string>

#include "screen/layout.h"

namespace {

// A buffer whose every cell differs from every other and from the marks.
Frame numbered() {
    Frame f;
    for (int col = 0; col < SCREEN_COLS; ++col)
        for (int row = 0; row < SCREEN_ROWS; ++row)
            f.at(row, col) = {uint8_t('A' + row), uint8_t(col % 8), uint8_t(col / 8), uint8_t(col >= 40)};
    return f;
}

constexpr uint8_t UP = 0x18, DOWN = 0x19, RIGHT = 0x1A, LEFT = 0x1B;

// The glyphs in the four corners of the window, clockwise from the top left.
std::string cornerGlyphs(const Canvas& c, const ScreenWindow& w) {
    auto at = [&](int r, int col) {
        uint8_t ch = c.at(r, col).ch;
        return ch == UP ? '^' : ch == DOWN ? 'v' : ch == RIGHT ? '>' : ch == LEFT ? '<' : '.';
    };
    int bottom = w.termTop + w.rows - 1, right = w.termLeft + w.cols - 1;
    return {at(w.termTop, w.termLeft), at(w.termTop, right), at(bottom, right), at(bottom, w.termLeft)};
}

class LayoutTest : public testing::Test {
  protected:
    void SetUp() override {
        resetPan();
        setLinesBelow({});
        setLineAbove(std::nullopt);
    }
    void TearDown() override {
        resetPan();
        setLinesBelow({});
        setLineAbove(std::nullopt);
    }
    Frame screen = numbered();
    Canvas canvas;
};

TEST_F(LayoutTest, EveryTerminalSizeShowsAWindowOfTheScreenAndNothingElse) {
    // Drawn at 120 x 40 first: nothing of it may remain at any other size.
    setLinesBelow({{"progress", 7, 1, 1}});
    composeScreen(screen, 40, 120, canvas);
    for (int rows = 0; rows <= 32; ++rows)
        for (int cols = 0; cols <= 100; cols += cols < 10 || (cols > 75 && cols < 85) ? 1 : 7) {
            SCOPED_TRACE(testing::Message() << cols << " x " << rows);
            composeScreen(screen, rows, cols, canvas);
            ASSERT_EQ(canvas.rows, rows);
            ASSERT_EQ(canvas.cols, cols);
            ScreenWindow w = screenWindow(rows, cols);
            ASSERT_EQ(w.rows, std::min(rows, SCREEN_ROWS));
            ASSERT_EQ(w.cols, std::min(cols, SCREEN_COLS));
            int lineRow = spareRowsBelow(rows) > 0 ? w.termTop + SCREEN_ROWS : -1;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const Cell& got = canvas.at(r, c);
                    bool inWindow = r >= w.termTop && r < w.termTop + w.rows && c >= w.termLeft &&
                                    c < w.termLeft + w.cols;
                    if (inWindow) {
                        bool corner = (r == w.termTop || r == w.termTop + w.rows - 1) &&
                                      (c == w.termLeft || c == w.termLeft + w.cols - 1);
                        if (corner && got.ch >= UP && got.ch <= LEFT) continue;
                        ASSERT_EQ(got, screen.at(w.row + r - w.termTop, w.col + c - w.termLeft))
                            << r << ", " << c;
                    } else if (r == lineRow && c >= w.termLeft && c < w.termLeft + 8) {
                        ASSERT_EQ(got, (Cell{uint8_t("progress"[c - w.termLeft]), 7, 1, 1}));
                    } else {
                        ASSERT_EQ(got, Canvas::BLANK) << r << ", " << c;
                    }
                }
        }
}

TEST_F(LayoutTest, ALargerTerminalShowsTheScreenCentredWithTheLinesBelowIt) {
    struct Case {
        int rows, cols;
        int top, left, spare;
    } cases[] = {
        {25, 80, 0, 0, 0},   {26, 80, 0, 0, 1}, {30, 80, 2, 0, 3},
        {30, 100, 2, 10, 3}, {28, 81, 1, 0, 2}, {50, 200, 12, 60, 13},
    };
    setLinesBelow({{"first", 7, 0, 0}, {"second", 3, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        EXPECT_EQ(screenWindow(c.rows, c.cols), (ScreenWindow{c.top, c.left, 0, 0, 25, 80}));
        EXPECT_EQ(spareRowsBelow(c.rows), c.spare);
        composeScreen(screen, c.rows, c.cols, canvas);
        EXPECT_EQ(cornerGlyphs(canvas, screenWindow(c.rows, c.cols)), "....");
        if (c.spare > 0) EXPECT_EQ(canvas.at(c.top + 25, c.left).ch, 'f');
        if (c.spare > 1) EXPECT_EQ(canvas.at(c.top + 26, c.left).ch, 's');
        int row = 3, col = 7;
        ASSERT_TRUE(terminalPositionOf(c.rows, c.cols, row, col));
        EXPECT_EQ(row, c.top + 3);
        EXPECT_EQ(col, c.left + 7);
    }
}

TEST_F(LayoutTest, ALineAboveTakesARowOverTheScreenWhenTheTerminalHasOne) {
    struct Case {
        int rows, cols;
        int top, left, spare;
    } cases[] = {
        {24, 80, 0, 0, 0}, {25, 80, 0, 0, 0}, {26, 80, 1, 0, 0}, {27, 80, 1, 0, 1}, {30, 100, 3, 10, 2},
    };
    setLineAbove(SideLine{"status", 7, 0, 1});
    setLinesBelow({{"first", 7, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        ScreenWindow w = screenWindow(c.rows, c.cols);
        EXPECT_EQ(w.termTop, c.top);
        EXPECT_EQ(w.termLeft, c.left);
        EXPECT_EQ(w.rows, std::min(c.rows, SCREEN_ROWS));
        EXPECT_EQ(spareRowsBelow(c.rows), c.spare);
        composeScreen(screen, c.rows, c.cols, canvas);
        // The screen's row 0 is whole; the line sits on the row over it.
        EXPECT_EQ(canvas.at(c.top, c.left + 1), screen.at(0, 1));
        if (c.top > 0) EXPECT_EQ(canvas.at(c.top - 1, c.left), (Cell{'s', 7, 0, 1}));
        if (c.spare > 0) EXPECT_EQ(canvas.at(c.top + 25, c.left).ch, 'f');
    }
}

TEST_F(LayoutTest, ASmallerTerminalPansAndItsCornersPointToWhatIsHidden) {
    struct Step {
        int dRows, dCols;
        int row, col;        // the buffer cell at the window's top left
        const char* corners; // top left, top right, bottom right, bottom left
    };
    struct Case {
        int rows, cols;
        std::vector<Step> steps;
    } cases[] = {
        // The most common terminal: one row short, starting at the top so
        // that the status line shows.
        {24, 80, {{0, 0, 0, 0, "..v."}, {1, 0, 1, 0, "^..."}, {5, 0, 1, 0, "^..."}, {-3, 0, 0, 0, "..v."}}},
        {20,
         60,
         {{0, 0, 0, 0, ".>v."},
          {20, 0, 5, 0, "^>.."},
          {0, 10, 5, 10, "^>.<"},
          {0, 15, 5, 20, "^..<"},
          {-1, -100, 4, 0, "^>v."}}},
        {25, 79, {{0, 0, 0, 0, ".>.."}, {9, 9, 0, 1, "...<"}}},
        // A single cell: the marks share it, down over right, left over up.
        {1, 1, {{0, 0, 0, 0, "vvvv"}, {24, 0, 24, 0, ">>>>"}, {0, 79, 24, 79, "<<<<"}}},
    };
    for (const Case& c : cases) {
        resetPan();
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message()
                         << c.cols << " x " << c.rows << " after " << s.dRows << ", " << s.dCols);
            panBy(s.dRows, s.dCols, c.rows, c.cols);
            ScreenWindow w = screenWindow(c.rows, c.cols);
            EXPECT_EQ(w.row, s.row);
            EXPECT_EQ(w.col, s.col);
            composeScreen(screen, c.rows, c.cols, canvas);
            EXPECT_EQ(cornerGlyphs(canvas, w), s.corners);
            EXPECT_EQ(spareRowsBelow(c.rows), 0);
            // The window's last cell is on the terminal; the cells just below
            // it and just right of it are not.
            int row = w.row + w.rows - 1, col = w.col + w.cols - 1;
            ASSERT_TRUE(terminalPositionOf(c.rows, c.cols, row, col));
            EXPECT_EQ(row, w.termTop + w.rows - 1);
            EXPECT_EQ(col, w.termLeft + w.cols - 1);
            row = w.row + w.rows, col = w.col;
            EXPECT_FALSE(terminalPositionOf(c.rows, c.cols, row, col));
            row = w.row, col = w.col + w.cols;
            EXPECT_FALSE(terminalPositionOf(c.rows, c.cols, row, col));
        }
    }
}

TEST_F(LayoutTest, APanOutlivesAResizeOnlyAsFarAsTheNewSizeHidesAnything) {
    panBy(100, 100, 10, 40); // to row 15, column 40
    EXPECT_EQ(screenWindow(20, 60), (ScreenWindow{0, 0, 5, 20, 20, 60}));
    EXPECT_EQ(screenWindow(30, 100), (ScreenWindow{2, 10, 0, 0, 25, 80}));
    // Panning on the larger size starts from what it shows.
    panBy(-1, 0, 20, 60);
    EXPECT_EQ(screenWindow(10, 40), (ScreenWindow{0, 0, 4, 20, 10, 40}));
    int row = 3, col = 25;
    EXPECT_FALSE(terminalPositionOf(10, 40, row, col));
    row = 4, col = 20;
    ASSERT_TRUE(terminalPositionOf(10, 40, row, col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
    // Columns too: back to column 40 on the narrow size, the first step left
    // on a wider one moves what it shows.
    panBy(0, 100, 10, 40);
    panBy(0, -1, 20, 60);
    EXPECT_EQ(screenWindow(20, 60).col, 19);
}

} // namespace
