// Where the 80 x 25 screen buffer goes on a terminal of any size, and the
// lines shown around it. Pure memory: the terminal driver asks composeScreen
// for the whole terminal picture at every flush.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screen/canvas.h"
#include "screen/cell.h"

// A line of text shown on the terminal outside the 80 x 25 screen: CP437
// bytes in one colour.
struct SideLine {
    std::string text;
    uint8_t fg = 7;
    uint8_t bg = 0;
    uint8_t bright = 0;
};

// Shows `lines` on the terminal rows just below the screen, the first line on
// the first row below, as far as the terminal has rows for them.
void setLinesBelow(std::vector<SideLine> lines);
// How many rows the terminal has below the 80 x 25 screen (0 when none).
int spareRowsBelow(int termRows);

// The whole terminal picture for a terminal of termRows x termCols: the
// buffer `screen` at its place and the lines below it.
void composeScreen(const Frame& screen, int termRows, int termCols, Canvas& out);
// The terminal position (row, col) of buffer cell (row, col), for the
// cursor; false when that cell is not on the terminal.
bool terminalPositionOf(int termRows, int termCols, int& row, int& col);
