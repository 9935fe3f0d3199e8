// The editor: the CPU time from a key press that changes one cell to the
// terminal write that shows it (decoding, the controller, composing the
// picture, rendering the difference, in one write), with the bytes written;
// opening a 1000-frame movie for editing; and the undo history that 10,000
// single-cell edits hold, by its own count and by the heap's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <malloc.h>
#include <string>
#include <sys/stat.h>

#include "bench/scratch_dir.h"
#include "bench/terminal_file.h"
#include "editor/controller.h"
#include "editor/editor_view.h"
#include "editor/files.h"
#include "movie/writer.h"
#include "screen/key.h"
#include "screen/terminal.h"

namespace {

FILE* terminalOut = nullptr;

// A terminal with a row below the screen for the editor line.
void startTerminal() { terminalOut = startTerminalOnFile(SCREEN_ROWS + 1, SCREEN_COLS); }

long bytesSent() { return bytesSentTo(terminalOut); }

void BM_KeyToWrite(benchmark::State& state) {
    startTerminal();
    Document doc(Document::blankMovie());
    Controller controller(doc);
    std::string bytes;
    size_t pos = 0;
    KeyDecoder decoder([&](int) { return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : -1; }, 0);
    Frame screen{};
    Canvas canvas;
    int row = 0, col = 0;
    composeEditor(doc, controller, terminalRows(), terminalCols(), screen, canvas, row, col);
    presentCanvas(canvas);
    long before = bytesSent();
    int i = 0;
    for (auto _ : state) {
        // Typed glyphs along a row, then Home: each changes one cell.
        bytes = ++i % 40 ? std::string(1, char('a' + i % 26)) : std::string("\x1b[H");
        pos = 0;
        controller.handle(decoder.read(0));
        composeEditor(doc, controller, terminalRows(), terminalCols(), screen, canvas, row, col);
        showTextCursorAt(row, col);
        presentCanvas(canvas);
    }
    state.counters["bytes_per_key"] =
        benchmark::Counter(double(bytesSent() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyToWrite);

void BM_OpenFullMovie(benchmark::State& state) {
    ScratchDir dir;
    std::string path = dir.path("full.cmv");
    MovieData m;
    m.frameCount = MAX_FRAMES;
    m.frames.resize(MAX_FRAMES);
    for (size_t f = 0; f < m.frames.size(); ++f)
        for (int c = 0; c < SCREEN_COLS; ++c)
            for (int r = 0; r < SCREEN_ROWS; ++r)
                m.frames[f].at(r, c) = {uint8_t(32 + (f + c + r) % 95), uint8_t(c % 8), uint8_t(r % 8), 0};
    std::string why;
    if (!saveMovie(m, path, why)) std::abort();
    for (auto _ : state) {
        EditorOpen opened;
        if (!openForEditing(path, {}, opened, why)) std::abort();
        Document doc(std::move(opened.movie));
        benchmark::DoNotOptimize(doc.frameCount());
    }
}
BENCHMARK(BM_OpenFullMovie)->Unit(benchmark::kMillisecond);

void BM_HistoryOfSingleCellEdits(benchmark::State& state) {
    size_t counted = 0, heap = 0;
    for (auto _ : state) {
        Document doc(Document::blankMovie());
        size_t start = mallinfo2().uordblks;
        for (int i = 0; i < 10000; ++i) {
            doc.row = i % SCREEN_ROWS;
            doc.col = (i / SCREEN_ROWS) % SCREEN_COLS;
            doc.write(uint8_t('a' + i % 26));
        }
        heap = mallinfo2().uordblks - start;
        counted = doc.history.bytes();
    }
    state.counters["history_bytes"] = double(counted);
    state.counters["heap_bytes"] = double(heap);
}
BENCHMARK(BM_HistoryOfSingleCellEdits)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
