// The editor's picture, drawn by pure functions: the frame with the
// selection, the floating block and an open picker over it, the editor line,
// and where both go on a terminal of any size.
#pragma once
#include <string>
#include <vector>

#include "editor/controller.h"
#include "screen/canvas.h"

// The editor line's colours: light grey on blue.
inline constexpr Cell EDITOR_LINE_CELL{' ', 7, 1, 0};

// A cell as a selection or a cursor shows it: its colours swapped, the
// glyph keeping its bright; where the glyph's colour is the background's,
// the background turned to its opposite instead. Either way the glyph's
// colour differs from the background's and from the cell's own look.
Cell highlighted(const Cell& c);

// Draws the current frame into `screen` as the viewer shows it (only the
// movie's width and height, a "+" border after them), with the selection
// highlighted, the floating block and any open picker over it.
void drawEditorScreen(const Document& doc, const Controller& controller, Frame& screen);
// The editor line in at most `width` cells (80, or fewer when `width` is):
// an unsaved-changes mark, the cursor's column and row (from 1), the colours
// as swatches and numbers, the glyph set and its glyphs, insert or
// overwrite, half-block mode, "frame k of n", "outside W x H" while the
// cursor is outside the movie's area; a message in place of the set
// and what follows it, a question in place of everything. A message or
// question longer than 80 cells takes as many of `width` as it needs, the
// file name it holds giving way first (see fitMessage).
std::vector<Cell> editorLine(const Document& doc, const Controller& controller, int width);
// Text in the locale's encoding as CP437 bytes (cp437FromLocaleText).
std::string editorText(const std::string& text);

// The whole terminal picture for a terminal of termRows x termCols: the
// view panned to keep the cursor visible, the frame at the layout's place,
// the editor line on a spare row below it, else over the shown screen's top
// or bottom row, whichever the cursor is not on. Sets the buffer cell the
// terminal's cursor belongs at.
void composeEditor(const Document& doc, const Controller& controller, int termRows, int termCols,
                   Frame& screen, Canvas& out, int& cursorRow, int& cursorCol);
