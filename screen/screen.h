// The off-screen buffer: cursor, current colour, clip rectangle and the
// drawing operations. Pure memory; the terminal side is in terminal.h.
#pragma once
#include <cstdint>

#include "screen/cell.h"

extern Frame screenCells;
extern int32_t cursorRow, cursorCol;
extern uint16_t currentFg, currentBg;
extern uint8_t currentBright;
extern int32_t clipColMin, clipColMax, clipRowMin, clipRowMax;

// Sets the inclusive clip rectangle; writes outside it change nothing.
void setClip(int32_t colMin, int32_t colMax, int32_t rowMin, int32_t rowMax);
// Moves the cursor to (row, col), or to (12, 40) when that is off screen.
void setCursor(int32_t row, int32_t col);
// Sets the colour used by later writes.
void setColor(uint16_t fg, uint16_t bg, uint8_t bright);
// Writes one cell at the cursor if inside the clip, then advances the column.
void putChar(uint8_t ch);
// Writes a NUL-terminated string on the cursor's row, stopping at column 80.
void putString(const char* text);
// Sets every cell to a space, black on black, not bright.
void clearScreen();
