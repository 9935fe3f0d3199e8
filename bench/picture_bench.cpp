// Drawing one 80 x 25 screen for the GIF, two ways: libansilove's render
// to a PNG decoded by libgd, against the painter that copies each cell from
// libansilove's drawing of its character, made once per attribute. Every cell
// differs from the screen before.
#include <benchmark/benchmark.h>

#include <gd.h>
#include <string>
#include <vector>

#include "export/picture.h"

namespace {

// `count` screens of letters whose every cell changes from one to the next.
std::vector<Frame> screens(int count) {
    std::vector<Frame> out(size_t(count), Frame{});
    for (int f = 0; f < count; ++f)
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col)
                out[size_t(f)].at(row, col) = {uint8_t(33 + (f * 7 + row * 3 + col) % 94),
                                               uint8_t((f + col) % 8), uint8_t((f + row + 3) % 8),
                                               uint8_t(f & 1)};
    return out;
}

void BM_DrawByRenderAndDecode(benchmark::State& state) {
    std::vector<Frame> all = screens(64);
    size_t i = 0;
    for (auto _ : state) {
        std::string png, why;
        if (!renderScreenPng(all[i++ % all.size()], png, why)) state.SkipWithError(why.c_str());
        GdImage image(gdImageCreateFromPngPtr(int(png.size()), png.data()));
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_DrawByRenderAndDecode)->Unit(benchmark::kMillisecond);

void BM_DrawByPainter(benchmark::State& state) {
    std::vector<Frame> all = screens(64);
    ScreenPainter painter;
    size_t i = 0;
    std::string why;
    for (const Frame& f : all) painter.paint(f, why); // every attribute drawn once
    for (auto _ : state) {
        GdImage image = painter.paint(all[i++ % all.size()], why);
        if (!image) state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_DrawByPainter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
