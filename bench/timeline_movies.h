// The 1000-frame, 10,000-cue movies the seek and search benchmarks run on.
// Three shapes: opaque cues one after another, overlapping cues half of which
// let blanks through, and the worst case, where every cue lets blanks through
// and no cue ever covers the whole screen.
#pragma once
#include <memory>
#include <random>

#include "movie/movie.h"

namespace {

constexpr int CUES = 10000;

enum Shape { Opaque, Mixed, SparseBlanks };

// A full store of frames and CUES cues of the given shape.
std::unique_ptr<Movie> makeMovie(Shape shape) {
    auto m = std::make_unique<Movie>();
    m->frameCount = MAX_FRAMES;
    std::mt19937 random(17);
    for (int f = 0; f < MAX_FRAMES; ++f)
        for (int col = 0; col < SCREEN_COLS; ++col)
            for (int row = 0; row < SCREEN_ROWS; ++row) {
                // Sparse frames: one solid cell in 40; others: one blank in 3.
                bool solid = shape == SparseBlanks ? random() % 40 == 0 : random() % 3 != 0;
                m->frames[f].at(row, col) = {uint8_t(solid ? 33 + (f + col) % 90 : ' '), uint8_t(col % 8),
                                             uint8_t(row % 8), uint8_t(f & 1)};
            }
    for (int i = 0; i < CUES; ++i) {
        Cue c;
        c.frame = int16_t(i % MAX_FRAMES);
        c.start = i * 10;
        c.end = shape == Opaque ? i * 10 + 9 : i * 10 + int32_t(random() % 400);
        c.flags = shape == SparseBlanks || (shape == Mixed && i % 2) ? CUE_SKIP_BLANKS : 0;
        m->cues.push_back(c);
    }
    return m;
}

} // namespace
