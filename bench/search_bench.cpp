// A search that finds nothing through a 1000-frame, 10,000-cue movie: every
// screen the timeline shows is looked at (target: under 100 ms). The same
// three shapes as the seek benchmark; and a search through the frames alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "movie/movie.h"
#include "movie/search.h"
#include "movie/seek.h"
#include "timeline_movies.h"

namespace {

// Text no screen holds.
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
