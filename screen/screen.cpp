/*
 * Globals holding the off-screen cell buffer and its drawing state: setCursor, setColor and
 * setClip set the cursor, colour and clip that each later putChar reads, and putString writes text
 * through putChar along the cursor's row.
 */
#include "screen/screen.h"

Frame screenCells{};
int32_t cursorRow = 0, cursorCol = 0;
uint16_t currentFg = 0, currentBg = 0;
uint8_t currentBright = 0;
// The clip starts as the whole screen, so writes land anywhere on it until setClip narrows it.
int32_t clipColMin = 0, clipColMax = SCREEN_COLS - 1, clipRowMin = 0, clipRowMax = SCREEN_ROWS - 1;

void setClip(int32_t colMin, int32_t colMax, int32_t rowMin, int32_t rowMax) {
    clipColMin = colMin;
    clipColMax = colMax;
    clipRowMin = rowMin;
    clipRowMax = rowMax;
}

void setCursor(int32_t row, int32_t col) {
    if (col < 0 || col >= SCREEN_COLS || row < 0 || row >= SCREEN_ROWS) {
        row = 12;
        col = 40;
    }
    cursorRow = row;
    cursorCol = col;
}

void setColor(uint16_t fg, uint16_t bg, uint8_t bright) {
    currentFg = fg;
    currentBg = bg;
    currentBright = bright;
}

void putChar(uint8_t ch) {
    // The buffer bounds are checked as well as the clip, so a clip set wider
    // than the screen can never write outside the buffer.
    bool inClip = cursorCol >= clipColMin && cursorCol <= clipColMax && cursorRow >= clipRowMin &&
                  cursorRow <= clipRowMax;
    bool onScreen = cursorCol >= 0 && cursorCol < SCREEN_COLS && cursorRow >= 0 && cursorRow < SCREEN_ROWS;
    if (inClip && onScreen)
        screenCells.at(cursorRow, cursorCol) = {ch, uint8_t(currentFg), uint8_t(currentBg), currentBright};
    // The column advances even when nothing is written, so later characters keep their places;
    // stopping at INT32_MAX keeps the increment from overflowing.
    if (cursorCol < INT32_MAX) ++cursorCol;
}

void putString(const char* text) {
    // Cells left of column 0 still advance the cursor; text at or past the right edge is dropped.
    for (; *text && cursorCol < SCREEN_COLS; ++text) putChar(uint8_t(*text));
}

void clearScreen() {
    for (auto& column : screenCells.cells)
        for (auto& cell : column) cell = {' ', 0, 0, 0};
}
