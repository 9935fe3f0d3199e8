// The editor's picture: what the editor line says, and where it and the
// frame go on terminals of several sizes, the view following the cursor.
#include <gtest/gtest.h>

#include <clocale>

#include "editor/editor_view.h"
#include "screen/layout.h"

namespace {

std::string text(const std::vector<Cell>& cells) {
    std::string s;
    for (const Cell& c : cells) s += char(c.ch);
    return s;
}

std::string canvasRow(const Canvas& c, int row) {
    std::string s;
    for (int col = 0; col < c.cols; ++col) s += char(c.at(row, col).ch);
    return s;
}

class EditorViewTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8")); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(EditorViewTest, TheEditorLineSaysWhereWhatAndHow) {
    Document doc(Document::blankMovie());
    Controller ctl(doc);
    doc.col = 2;
    doc.row = 1;
    doc.write('x');
    doc.fg = 12;
    doc.bg = 3;
    std::vector<Cell> line = editorLine(doc, ctl, 80);
    std::string s = text(line);
    EXPECT_EQ(s.substr(0, 9), "*  4,2   ");
    EXPECT_EQ(line[9], (Cell{219, 4, EDITOR_LINE_CELL.bg, 1})); // the foreground's swatch
    EXPECT_EQ(line[10], (Cell{219, 3, EDITOR_LINE_CELL.bg, 0}));
    EXPECT_NE(s.find(" 12/3 "), std::string::npos) << s;
    // The brush, in the colours it draws in.
    size_t brush = s.find(" 12/3 ") + 6;
    EXPECT_EQ(line[brush], (Cell{doc.brush, 4, 3, 1}));
    EXPECT_NE(s.find("  1 \xb0\xb1\xb2\xdb\xdf\xdc\xdd\xde\xfe\xfa  ovr  frame 1 of 1"), std::string::npos)
        << s;
    ctl.setMessage("saved caf\xc3\xa9.cmv");
    s = text(editorLine(doc, ctl, 80));
    EXPECT_NE(s.find(" 12/3 \xdb  saved caf\x82.cmv"), std::string::npos) << s;
    EXPECT_EQ(s.find("frame"), std::string::npos);
    EXPECT_EQ(text(editorLine(doc, ctl, 5)), "*  4,");
}

// A message takes the terminal's width; where the line is short the name in
// it gives way and the reason shows whole.
TEST_F(EditorViewTest, AMessageUsesTheWidthAndItsNameGivesWayToTheReason) {
    Document doc(Document::blankMovie());
    Controller ctl(doc);
    const std::string name = "/nonexistent/folder/with/a/long/name/picture.cmv";
    const std::string why = "cannot create a temporary file beside " + name + ": no such file or directory";
    ctl.saved(name, false, why);
    std::string wide = text(editorLine(doc, ctl, 200));
    EXPECT_NE(wide.find("not saved: " + why), std::string::npos) << wide;
    EXPECT_EQ(wide.find_last_not_of(' ') + 1, wide.find("directory") + 9) << "no blue beyond the text";
    std::string narrow = text(editorLine(doc, ctl, 80));
    ASSERT_EQ(narrow.size(), 80u);
    EXPECT_NE(narrow.find(" not saved: cannot create"), std::string::npos) << narrow;
    EXPECT_EQ(narrow.substr(80 - 27), ": no such file or directory") << narrow;
    // A question keeps its answers.
    doc.path = name;
    doc.write('x');
    Key escape;
    escape.code = KeyCode::Escape;
    ctl.handle(escape);
    ASSERT_EQ(ctl.mode(), EditorMode::Question);
    std::string asked = text(editorLine(doc, ctl, 40));
    EXPECT_EQ(asked.substr(asked.find_last_not_of(' ') - 17, 18), "? (y/n, Esc stays)") << asked;
}

// The editor shows the movie's area as the viewer does, a "+" border after
// it, and says when the cursor is outside it.
TEST_F(EditorViewTest, OnlyTheMoviesAreaShowsAndTheLineSaysWhenTheCursorLeavesIt) {
    Document doc(Document::blankMovie());
    Controller ctl(doc);
    doc.movie.width = 40;
    doc.movie.height = 10;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) doc.current().at(r, c) = Cell{'Z', 2, 1, 0};
    Frame screen{};
    drawEditorScreen(doc, ctl, screen);
    const Cell plus{'+', 0, 0, 1}, blank{' ', 7, 0, 0}, inside{'Z', 2, 1, 0};
    const struct {
        int row, col;
        Cell want;
    } cells[] = {{0, 0, inside}, {9, 39, inside}, {0, 40, plus},  {10, 0, plus},
                 {10, 40, plus}, {0, 41, blank},  {11, 0, blank}, {24, 79, blank}};
    for (const auto& c : cells) EXPECT_EQ(screen.at(c.row, c.col), c.want) << c.row << "," << c.col;
    EXPECT_EQ(text(editorLine(doc, ctl, 80)).find("outside"), std::string::npos);
    doc.col = 40;
    EXPECT_NE(text(editorLine(doc, ctl, 80)).find("  outside 40 x 10"), std::string::npos);
    doc.col = 0;
    doc.row = 10;
    EXPECT_NE(text(editorLine(doc, ctl, 80)).find("  outside 40 x 10"), std::string::npos);
    // The whole screen: no border.
    doc.movie.width = 80;
    doc.movie.height = 25;
    drawEditorScreen(doc, ctl, screen);
    EXPECT_EQ(screen.at(24, 79), inside);
}

TEST_F(EditorViewTest, OutsideTextIsShownAsGlyphsOnly) {
    EXPECT_EQ(editorText("a\x1b[2Jb\xff\xe6\xbc\xa2\x7f"), "a?[2Jb???");
}

struct PlaceCase {
    int termRows, termCols, cursorRow, cursorCol;
    int lineRow; // terminal row of the editor line
    int cursorTermRow, cursorTermCol;
};

TEST_F(EditorViewTest, TheLineAvoidsTheCursorAndTheViewFollowsIt) {
    const PlaceCase cases[] = {
        {30, 100, 24, 79, 27, 26, 89}, // a spare row below the centred screen
        {25, 80, 10, 5, 24, 10, 5},    // over the bottom row
        {25, 80, 24, 5, 0, 24, 5},     // over the top row when the cursor is on the bottom one
        {24, 80, 24, 0, 0, 23, 0},     // panned down to the last row, the line on top
        {24, 80, 0, 0, 23, 0, 0},
        {20, 60, 12, 70, 19, 12, 59}, // panned right; the cursor kept off the line's row
        {20, 60, 22, 70, 19, 18, 59},
    };
    for (const PlaceCase& c : cases) {
        resetPan();
        Document doc(Document::blankMovie());
        Controller ctl(doc);
        Frame screen{};
        Canvas canvas;
        int row = 0, col = 0;
        // Walk the cursor there, as arrows would.
        for (int r = 0; r <= c.cursorRow; ++r)
            for (int k = 0; k <= (r == c.cursorRow ? c.cursorCol : 0); ++k) {
                doc.row = r;
                doc.col = r == c.cursorRow ? k : 0;
                composeEditor(doc, ctl, c.termRows, c.termCols, screen, canvas, row, col);
            }
        std::string what = std::to_string(c.termRows) + "x" + std::to_string(c.termCols) + " at " +
                           std::to_string(c.cursorRow) + "," + std::to_string(c.cursorCol);
        ASSERT_TRUE(terminalPositionOf(c.termRows, c.termCols, row, col)) << what;
        EXPECT_EQ(row, c.cursorTermRow) << what;
        EXPECT_EQ(col, c.cursorTermCol) << what;
        EXPECT_NE(canvasRow(canvas, c.lineRow).find("frame 1 of 1"), std::string::npos) << what;
        EXPECT_NE(row, c.lineRow) << what;
    }
    resetPan();
}

TEST_F(EditorViewTest, SelectionsFloatingBlocksAndPickersAreDrawnOverTheFrame) {
    Document doc(Document::blankMovie());
    Controller ctl(doc);
    doc.write('a');
    doc.col = 0;
    doc.startSelection();
    Frame screen{};
    drawEditorScreen(doc, ctl, screen);
    EXPECT_EQ(screen.at(0, 0), (Cell{'a', 0, 7, 0})); // colours swapped
    doc.copySelection();
    doc.moveFloating(3, 3);
    drawEditorScreen(doc, ctl, screen);
    EXPECT_EQ(screen.at(3, 3).ch, 'a');
    EXPECT_EQ(doc.current().at(3, 3).ch, ' ');
    Key altG;
    altG.code = KeyCode::Char;
    altG.ch = 'g';
    altG.mods = MOD_ALT;
    doc.dropFloating();
    ctl.handle(altG);
    drawEditorScreen(doc, ctl, screen);
    // Glyph 219 (the brush) highlighted in the 16 x 16 grid.
    EXPECT_EQ(screen.at(3 + 1 + 13, 31 + 1 + 11), (Cell{219, 0, 7, 0}));
    EXPECT_EQ(screen.at(3 + 1 + 4, 31 + 1 + 1), (Cell{65, 7, 0, 0}));
}

// A selection or the cursor never hides a cell: whatever its colours (9 on
// 1 and 14 on 6 among them), the glyph's colour differs from the
// background's and the cell looks different from itself unselected.
TEST(Highlight, EveryColourPairStaysReadableAndVisiblySelected) {
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg) {
            Cell c{177, uint8_t(fg & 7), uint8_t(bg), uint8_t(fg >= 8)};
            Cell h = highlighted(c);
            EXPECT_EQ(h.ch, c.ch);
            EXPECT_NE(h.fg & 7, h.bg & 7) << fg << " on " << bg;
            EXPECT_NE(h, c) << fg << " on " << bg;
            EXPECT_EQ(h.bright, c.bright) << fg << " on " << bg; // shading stays told apart
        }
}

} // namespace
