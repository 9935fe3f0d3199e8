// Where the 80 x 25 screen buffer goes on a terminal of any size, and the
// lines shown around it. Pure memory: the terminal driver asks composeScreen
// for the whole terminal picture at every flush.
//
// A terminal larger than the screen shows it centred, blank around it, with
// the line above it (when set) on the row over it and the lines below it on
// the rows under it. A smaller one shows a window onto
// it that the viewer pans (panBy), starting at the top left; a mark in a
// corner of the window points to where more lies: top left up, top right
// right, bottom right down, bottom left left.
#pragma once
#include <cstdint>
#include <optional>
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

// The part of the screen buffer a terminal shows, and where.
struct ScreenWindow {
    int termTop = 0, termLeft = 0; // terminal position of the window's first cell
    int row = 0, col = 0;          // the buffer cell shown there
    int rows = 0, cols = 0;        // buffer rows and columns shown (0 on an empty terminal)
    bool operator==(const ScreenWindow&) const = default;
};

// The window for a terminal of termRows x termCols, after the pans so far.
ScreenWindow screenWindow(int termRows, int termCols);
// Moves the window by dRows and dCols buffer cells, as far as the terminal
// leaves any of the screen unseen that way.
void panBy(int dRows, int dCols, int termRows, int termCols);
// Puts the window back at the top left.
void resetPan();

// Shows `line` on the terminal row just above the screen, or nothing there
// (none: the screen is centred as before). A terminal of 25 rows or fewer has
// no row for it, and shows the screen as without it.
void setLineAbove(std::optional<SideLine> line);
// Whether a line above is set (shown or not).
bool hasLineAbove();
// How many rows the terminal gives the line above (1 or 0).
int rowsAbove(int termRows);

// Shows `lines` on the terminal rows just below the screen, the first line on
// the first row below, as far as the terminal has rows for them.
void setLinesBelow(std::vector<SideLine> lines);
// How many rows the terminal has below the 80 x 25 screen (0 when none).
int spareRowsBelow(int termRows);

// The whole terminal picture for a terminal of termRows x termCols: the
// buffer `screen` at its place, the corner marks and the lines below it.
void composeScreen(const Frame& screen, int termRows, int termCols, Canvas& out);
// The terminal position (row, col) of buffer cell (row, col), for the
// cursor; false when that cell is not on the terminal.
bool terminalPositionOf(int termRows, int termCols, int& row, int& col);
