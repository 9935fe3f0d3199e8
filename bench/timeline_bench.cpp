// The editor's timeline on a movie of 1000 frames and 10,000 cues (targets:
// each under 5 ms): moving the playhead and redrawing the terminal picture
// (the screen at the playhead, the panel, the bytes for the terminal);
// inserting a frame at the front of the store (every frame moved, every cue
// renumbered) and deleting the first frame (its cues taken out), each as an
// undo step, and undoing each. An insert needs room, so its movie has 999
// frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "editor/controller.h"
#include "editor/editor_view.h"
#include "editor/frames.h"
#include "screen/layout.h"
#include "screen/render.h"
#include "screen/terminal.h"

namespace {

constexpr int CUES = 10000;
constexpr int TERM_ROWS = 40;
constexpr int TERM_COLS = 100;

// `frames` frames of mixed glyphs and blanks, and CUES overlapping cues over
// them, half letting blanks through.
MovieData makeMovie(int frames) {
    MovieData m;
    std::mt19937 random(26);
    m.frames.resize(size_t(frames));
    m.frameCount = frames;
    for (int f = 0; f < frames; ++f)
        for (int col = 0; col < SCREEN_COLS; ++col)
            for (int row = 0; row < SCREEN_ROWS; ++row) {
                bool solid = random() % 3 != 0;
                m.frames[size_t(f)].at(row, col) = {uint8_t(solid ? 33 + (f + col) % 90 : ' '),
                                                    uint8_t(col % 8), uint8_t(row % 8), uint8_t(f & 1)};
            }
    for (int i = 0; i < CUES; ++i) {
        Cue c;
        c.frame = int16_t(random() % unsigned(frames));
        c.start = i * 10;
        c.end = i * 10 + int32_t(random() % 400);
        c.flags = i % 2 ? CUE_SKIP_BLANKS : 0;
        m.cues.push_back(c);
    }
    return m;
}

// The terminal driver's description of tmux-256color, started once on a
// scratch file.
const TerminalCaps& caps() {
    static TerminalCaps made = [] {
        setenv("LC_ALL", "C.UTF-8", 1);
        FILE* out = std::tmpfile();
        FILE* in = std::fopen("/dev/null", "r");
        if (!out || !in) std::abort();
        initScreen(out, in, "tmux-256color");
        return terminalCapsFromTerminfo(true, false);
    }();
    return made;
}

// The terminal picture with the panel open, as bytes for the terminal.
void redraw(Document& doc, Controller& controller, Renderer& renderer, Canvas& picture, std::string& bytes) {
    const TimelineView& view = controller.timeline;
    Frame screen;
    int row = 0, col = 0;
    composeEditor(doc, controller, canvasRows(view, TERM_ROWS), TERM_COLS, screen, picture, row, col);
    overlayTimeline(view, doc, TERM_ROWS, TERM_COLS, picture);
    bytes.clear();
    renderer.render(picture, bytes);
    benchmark::DoNotOptimize(bytes.data());
}

// Right or Left in the panel: the playhead moves and the picture is redrawn.
void BM_PlayheadRedraw(benchmark::State& state) {
    Document doc(makeMovie(MAX_FRAMES));
    Controller controller(doc);
    controller.handle({KeyCode::Tab, 0, -1, 0, {}});
    Renderer renderer(caps());
    Canvas picture;
    std::string bytes;
    int64_t last = lastPlayheadTick(doc.movie);
    for (auto _ : state) {
        controller.timeline.panel.playhead = (controller.timeline.panel.playhead + 7919) % last;
        controller.handle({KeyCode::Right, 0, -1, 0, {}});
        redraw(doc, controller, renderer, picture, bytes);
    }
}
BENCHMARK(BM_PlayheadRedraw)->Unit(benchmark::kMillisecond);

// "]" in the panel: a cue edit, after which the cues are indexed again for
// the screen at the playhead.
void BM_CueEditRedraw(benchmark::State& state) {
    Document doc(makeMovie(MAX_FRAMES));
    Controller controller(doc);
    controller.handle({KeyCode::Tab, 0, -1, 0, {}});
    controller.timeline.panel.playhead = 50000;
    Renderer renderer(caps());
    Canvas picture;
    std::string bytes;
    for (auto _ : state) {
        controller.handle({KeyCode::Char, ']', ']', 0, {}});
        redraw(doc, controller, renderer, picture, bytes);
    }
}
BENCHMARK(BM_CueEditRedraw)->Unit(benchmark::kMillisecond);

// Times either the edit or its undo, each round doing both.
void frameEdit(benchmark::State& state, bool insert, bool timeUndo) {
    Document doc(makeMovie(insert ? MAX_FRAMES - 1 : MAX_FRAMES));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (insert)
            applyMovieEdit(doc, std::make_unique<FrameInserted>(0, blankFrame()), 0);
        else
            applyMovieEdit(doc, std::make_unique<FrameRemoved>(0), 0);
        auto t1 = Clock::now();
        doc.undo();
        auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(timeUndo ? t2 - t1 : t1 - t0).count());
    }
    if (doc.frameCount() != (insert ? MAX_FRAMES - 1 : MAX_FRAMES) || doc.movie.cues.size() != size_t(CUES))
        state.SkipWithError("undo did not give the movie back");
}
void BM_FrameInsert(benchmark::State& state) { frameEdit(state, true, false); }
void BM_FrameInsertUndo(benchmark::State& state) { frameEdit(state, true, true); }
void BM_FrameDelete(benchmark::State& state) { frameEdit(state, false, false); }
void BM_FrameDeleteUndo(benchmark::State& state) { frameEdit(state, false, true); }
BENCHMARK(BM_FrameInsert)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameInsertUndo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDelete)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDeleteUndo)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
