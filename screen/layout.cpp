#include "screen/layout.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<SideLine> linesBelow;
std::optional<SideLine> lineAbove;
// The buffer cell the window's first cell shows, as last panned; each
// terminal size takes as much of it as it can.
int panRow = 0;
int panCol = 0;

// CP437 arrows: up, right, down, left; black on light grey.
constexpr Cell MARK_UP{0x18, 0, 7, 0};
constexpr Cell MARK_RIGHT{0x1A, 0, 7, 0};
constexpr Cell MARK_DOWN{0x19, 0, 7, 0};
constexpr Cell MARK_LEFT{0x1B, 0, 7, 0};

// Where `size` buffer cells go on `term` terminal cells along one axis:
// centred when they fit, else a window from `pan` (kept inside the screen).
void placeAxis(int term, int size, int pan, int& termStart, int& first, int& count) {
    term = std::max(term, 0);
    if (term >= size) {
        termStart = (term - size) / 2;
        first = 0;
        count = size;
    } else {
        termStart = 0;
        first = std::clamp(pan, 0, size - term);
        count = term;
    }
}

} // namespace

ScreenWindow screenWindow(int termRows, int termCols) {
    ScreenWindow w;
    int above = rowsAbove(termRows);
    placeAxis(termRows - above, SCREEN_ROWS, panRow, w.termTop, w.row, w.rows);
    w.termTop += above;
    placeAxis(termCols, SCREEN_COLS, panCol, w.termLeft, w.col, w.cols);
    return w;
}

void panBy(int dRows, int dCols, int termRows, int termCols) {
    ScreenWindow w = screenWindow(termRows, termCols);
    // Moves from where the window is, so a pan made on a smaller terminal
    // does not linger unseen.
    panRow = std::clamp(w.row + dRows, 0, SCREEN_ROWS - std::max(w.rows, 0));
    panCol = std::clamp(w.col + dCols, 0, SCREEN_COLS - std::max(w.cols, 0));
}

void resetPan() { panRow = panCol = 0; }

void setLinesBelow(std::vector<SideLine> lines) { linesBelow = std::move(lines); }

int spareRowsBelow(int termRows) {
    int rows = termRows - rowsAbove(termRows);
    if (rows <= SCREEN_ROWS) return 0;
    return rows - (rows - SCREEN_ROWS) / 2 - SCREEN_ROWS;
}

void setLineAbove(std::optional<SideLine> line) { lineAbove = std::move(line); }

bool hasLineAbove() { return lineAbove.has_value(); }

int rowsAbove(int termRows) { return lineAbove && termRows > SCREEN_ROWS ? 1 : 0; }

void composeScreen(const Frame& screen, int termRows, int termCols, Canvas& out) {
    out.reset(termRows, termCols);
    ScreenWindow w = screenWindow(out.rows, out.cols);
    for (int r = 0; r < w.rows; ++r) {
        Cell* to = &out.at(w.termTop + r, w.termLeft);
        for (int c = 0; c < w.cols; ++c) to[c] = screen.cells[w.col + c][w.row + r];
    }
    if (w.rows > 0 && w.cols > 0) {
        int top = w.termTop, bottom = w.termTop + w.rows - 1;
        int left = w.termLeft, right = w.termLeft + w.cols - 1;
        // On a one-cell window the marks share it; down and right, the way
        // a window starting at the top left has more, are drawn last.
        if (w.row > 0) out.at(top, left) = MARK_UP;
        if (w.col > 0) out.at(bottom, left) = MARK_LEFT;
        if (w.col + w.cols < SCREEN_COLS) out.at(top, right) = MARK_RIGHT;
        if (w.row + w.rows < SCREEN_ROWS) out.at(bottom, right) = MARK_DOWN;
    }
    int spare = spareRowsBelow(out.rows);
    // Above and below a centred screen the lines start at its left edge.
    int left = out.cols >= SCREEN_COLS ? w.termLeft : 0;
    auto drawLine = [&](int row, const SideLine& line) {
        for (size_t c = 0; c < line.text.size() && left + int(c) < out.cols; ++c)
            out.at(row, left + int(c)) = {uint8_t(line.text[c]), line.fg, line.bg, line.bright};
    };
    if (rowsAbove(out.rows) > 0) drawLine(w.termTop - 1, *lineAbove);
    for (size_t i = 0; i < linesBelow.size() && int(i) < spare; ++i)
        drawLine(w.termTop + SCREEN_ROWS + int(i), linesBelow[i]);
}

bool terminalPositionOf(int termRows, int termCols, int& row, int& col) {
    ScreenWindow w = screenWindow(termRows, termCols);
    if (row < w.row || row >= w.row + w.rows || col < w.col || col >= w.col + w.cols) return false;
    row = w.termTop + row - w.row;
    col = w.termLeft + col - w.col;
    return true;
}
