#include "screen/layout.h"

#include <utility>

namespace {

std::vector<SideLine> linesBelow;

} // namespace

void setLinesBelow(std::vector<SideLine> lines) { linesBelow = std::move(lines); }

int spareRowsBelow(int termRows) { return termRows > SCREEN_ROWS ? termRows - SCREEN_ROWS : 0; }

void composeScreen(const Frame& screen, int termRows, int termCols, Canvas& out) {
    out.reset(termRows, termCols);
    for (int row = 0; row < SCREEN_ROWS && row < out.rows; ++row)
        for (int col = 0; col < SCREEN_COLS && col < out.cols; ++col) out.at(row, col) = screen.at(row, col);
    for (size_t i = 0; i < linesBelow.size(); ++i) {
        int row = SCREEN_ROWS + int(i);
        if (row >= out.rows) break;
        const SideLine& line = linesBelow[i];
        for (size_t col = 0; col < line.text.size() && int(col) < out.cols; ++col)
            out.at(row, int(col)) = {uint8_t(line.text[col]), line.fg, line.bg, line.bright};
    }
}

bool terminalPositionOf(int termRows, int termCols, int& row, int& col) {
    return row >= 0 && col >= 0 && row < termRows && col < termCols;
}
