// A jump during playback: the screen at any tick of a 1000-frame,
// 10,000-cue movie, computed from the cues (target: under 20 ms a jump).
// Three shapes: opaque cues one after another, overlapping cues half of which
// let blanks through, and the worst case, where every cue lets blanks through
// and no cue ever covers the whole screen, so every cue drawn so far counts.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "movie/movie.h"
#include "movie/seek.h"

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

// One jump: the start view, then every tick up to the target, as playback
// shows it on arriving there. Targets spread over the whole timeline.
void BM_Jump(benchmark::State& state) {
    auto m = makeMovie(Shape(state.range(0)));
    TimelinePainter painter(m->frames, MAX_FRAMES, m->width, m->height, m->cues);
    Frame start{};
    int64_t lastTick = int64_t(CUES) * 10 + 400;
    int64_t target = 0;
    for (auto _ : state) {
        Frame screen = start;
        painter.paint(screen, 0, target);
        benchmark::DoNotOptimize(screen);
        target = (target + 7919 * 13) % lastTick;
    }
    state.SetLabel(state.range(0) == Opaque ? "opaque" : state.range(0) == Mixed ? "mixed" : "sparse blanks");
}
BENCHMARK(BM_Jump)->Arg(Opaque)->Arg(Mixed)->Arg(SparseBlanks)->Unit(benchmark::kMicrosecond);

// What starting a playback costs once: indexing the cues and the frames'
// blank cells.
void BM_PrepareTimeline(benchmark::State& state) {
    auto m = makeMovie(Shape(state.range(0)));
    for (auto _ : state) {
        TimelinePainter painter(m->frames, MAX_FRAMES, m->width, m->height, m->cues);
        benchmark::DoNotOptimize(&painter);
    }
}
BENCHMARK(BM_PrepareTimeline)->Arg(Mixed)->Arg(SparseBlanks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
