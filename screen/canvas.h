// The terminal's whole picture, whatever its size: rows x cols cells, row
// after row. Pure memory; the terminal driver shows it.
#pragma once
#include <cstddef>
#include <vector>

#include "screen/cell.h"

struct Canvas {
    int rows = 0;
    int cols = 0;
    std::vector<Cell> cells;

    // A blank cell: a space, black on black.
    static constexpr Cell BLANK{' ', 0, 0, 0};

    // Makes the canvas rows x cols (negative counts as 0), every cell blank.
    void reset(int newRows, int newCols) {
        rows = newRows > 0 ? newRows : 0;
        cols = newCols > 0 ? newCols : 0;
        cells.assign(size_t(rows) * size_t(cols), BLANK);
    }
    // The cell at (row, col); both must lie on the canvas.
    Cell& at(int row, int col) { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
    const Cell& at(int row, int col) const { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
    bool contains(int row, int col) const { return row >= 0 && row < rows && col >= 0 && col < cols; }
    bool operator==(const Canvas&) const = default;
};
