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
#include "timeline_movies.h"

namespace {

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
