// A search that finds nothing through a 1000-frame, 10,000-cue movie: every
// screen the timeline shows is looked at (target: under 100 ms). The same
// three shapes as the seek benchmark; and a search through the frames alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "movie/movie.h"
#include "movie/search.h"
#include "movie/seek.h"

namespace {

constexpr int CUES = 10000;

enum Shape { Opaque, Mixed, SparseBlanks };

std::unique_ptr<Movie> makeMovie(Shape shape) {
    auto m = std::make_unique<Movie>();
    m->frameCount = MAX_FRAMES;
    std::mt19937 random(17);
    for (int f = 0; f < MAX_FRAMES; ++f)
        for (int col = 0; col < SCREEN_COLS; ++col)
            for (int row = 0; row < SCREEN_ROWS; ++row) {
                bool solid = shape == SparseBlanks ? random() % 40 == 0 : random() % 3 != 0;
                m->frames[f].at(row, col) = {uint8_t(solid ? 'a' + random() % 26 : ' '), uint8_t(col % 8),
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

// Text no screen holds, though each of its letters is everywhere.
const SearchText MISSING = SearchText::smartCase("zqxjkv");

void BM_SearchTicks(benchmark::State& state) {
    auto m = makeMovie(Shape(state.range(0)));
    Frame start{};
    int64_t lastTick = int64_t(CUES) * 10 + 400;
    for (auto _ : state) {
        // Preparing the timeline is part of every search the viewer starts.
        TimelinePainter painter(m->frames, MAX_FRAMES, m->width, m->height, m->cues);
        int64_t tick = findTick(painter, start, lastTick, m->width, m->height, MISSING, 0, true);
        benchmark::DoNotOptimize(tick);
    }
    state.SetLabel(state.range(0) == Opaque ? "opaque" : state.range(0) == Mixed ? "mixed" : "sparse blanks");
}
BENCHMARK(BM_SearchTicks)->Arg(Opaque)->Arg(Mixed)->Arg(SparseBlanks)->Unit(benchmark::kMillisecond);

void BM_SearchFrames(benchmark::State& state) {
    auto m = makeMovie(Mixed);
    for (auto _ : state) {
        int f = findFrame(m->frames, MAX_FRAMES, m->width, m->height, MISSING, -1, true);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_SearchFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
