// The character cell and the 80 x 25 frame shared by the screen and movies.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int SCREEN_COLS = 80;
inline constexpr int SCREEN_ROWS = 25;

// One PC text-mode cell: character byte, colours 0-7 in PC order, bright flag.
struct Cell {
    uint8_t ch;
    uint8_t fg;
    uint8_t bg;
    uint8_t bright;
    bool operator==(const Cell&) const = default;
};

// 80 x 25 cells stored column after column, as in the movie file.
struct Frame {
    Cell cells[SCREEN_COLS][SCREEN_ROWS];
    // The cell at (row, col); both must be on screen.
    Cell& at(int row, int col) { return cells[col][row]; }
    const Cell& at(int row, int col) const { return cells[col][row]; }
};

inline constexpr size_t FRAME_BYTES = 8000;
static_assert(sizeof(Cell) == 4);
static_assert(sizeof(Frame) == FRAME_BYTES);
