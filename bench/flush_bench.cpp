// flushScreen: time per flush and bytes sent to the terminal per flush, for a
// picture that changes in every cell on every flush and for one that does not
// change at all. The terminal is a headless tmux-256color screen, 80 x 25, in
// a UTF-8 locale, writing to a scratch file whose growth is the byte count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/terminal_file.h"
#include "screen/screen.h"
#include "screen/terminal.h"

namespace {

FILE* terminalOut = nullptr;

void startTerminal() { terminalOut = startTerminalOnFile(SCREEN_ROWS, SCREEN_COLS); }

long bytesSent() { return bytesSentTo(terminalOut); }

// Fills the buffer with one of two pictures that differ in every cell: other
// glyphs (ASCII, box pieces, PC symbols), other colours and other brightness.
void drawPicture(int which) {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            int k = row * SCREEN_COLS + col + which * 7;
            uint8_t ch = uint8_t(which ? 0xB0 + k % 48 : 0x21 + k % 94);
            screenCells.at(row, col) = {ch, uint8_t((k + which) % 8), uint8_t((k / 8 + 3 * which + 1) % 8),
                                        uint8_t(which)};
        }
}

void BM_FlushFullChange(benchmark::State& state) {
    startTerminal();
    int which = 0;
    drawPicture(which);
    flushScreen();
    long before = bytesSent();
    for (auto _ : state) {
        state.PauseTiming();
        which ^= 1;
        drawPicture(which);
        state.ResumeTiming();
        flushScreen();
    }
    state.counters["bytes_per_flush"] =
        benchmark::Counter(double(bytesSent() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlushFullChange);

void BM_FlushNoChange(benchmark::State& state) {
    startTerminal();
    drawPicture(0);
    flushScreen();
    long before = bytesSent();
    for (auto _ : state) flushScreen();
    state.counters["bytes_per_flush"] =
        benchmark::Counter(double(bytesSent() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FlushNoChange);

} // namespace

BENCHMARK_MAIN();
