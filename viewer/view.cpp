#include "viewer/view.h"

#include <string>

#include "movie/movie.h"
#include "screen/screen.h"

uint32_t currentFrame = 0;

void stepFrame(int delta) {
    uint32_t count = uint32_t(movie.frameCount);
    if (count == 0) return;
    currentFrame = delta > 0 ? (currentFrame + 1) % count : (count + currentFrame - 1) % count;
}

void drawFrameView() {
    // The store always holds MAX_FRAMES frames, so any index below it is safe.
    const Frame& frame = movie.frames[currentFrame % MAX_FRAMES];
    for (uint32_t col = 0; col < movie.width + 1 && col < uint32_t(SCREEN_COLS); ++col)
        for (uint32_t row = 0; row < movie.height + 1 && row < uint32_t(SCREEN_ROWS); ++row) {
            setCursor(int32_t(row), int32_t(col));
            if (col < movie.width && row < movie.height) {
                const Cell& cell = frame.at(int(row), int(col));
                setColor(cell.fg, cell.bg, cell.bright);
                putChar(cell.ch);
            } else {
                setColor(0, 0, 1);
                putChar('+');
            }
        }
}

void drawStatusLine() {
    setColor(7, 0, 1);
    setCursor(0, 0);
    putString(std::string(SCREEN_COLS, ' ').c_str());
    setCursor(0, 1);
    putString("Frame ");
    putString(std::to_string(uint64_t(currentFrame) + 1).c_str());
    putString(" of ");
    putString(std::to_string(movie.frameCount).c_str());
    setCursor(0, 20);
    putString("[]: Select Frame");
    setCursor(0, 40);
    putString("g: Load");
    setCursor(0, 50);
    putString("p: Play");
    setCursor(0, 60);
    putString("ESC: Quit");
}

void drawKeyCode(uint8_t key) {
    setCursor(1, 1);
    clearScreen();
    putString(std::to_string(int(int8_t(key))).c_str());
}
