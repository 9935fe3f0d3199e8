// The ANSI art interpreter's throughput in MB/s on PC-style and terminal-style
// art, and the time `cmvtool make --baud` takes to turn 1 MB of art into a movie.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "import/ansi.h"
#include "import/ansi_movie.h"

namespace {

constexpr size_t ART_BYTES = 1 << 20;

// About `bytes` of art made like a drawing: rows of 80 cells in runs of one
// colour, CR LF after each, back to the top every 100 rows (so that every
// byte draws rather than falling past the canvas). `terminal` art uses
// UTF-8 blocks and 256 colours; PC art CP437 blocks and SGR 30-47.
std::string makeArt(size_t bytes, bool terminal) {
    static const char* const PC_BLOCKS[] = {"\xDB", "\xB2", "\xB1", "\xB0", " "};
    static const char* const UTF8_BLOCKS[] = {"\u2588", "\u2593", "\u2592", "\u2591", " "};
    std::string art;
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int row = 0; art.size() < bytes; ++row) {
        if (row % 100 == 0) art += "\x1b[1;1H";
        for (int col = 0; col < SCREEN_COLS;) {
            int run = int(1 + next(8));
            if (terminal)
                art += "\x1b[38;5;" + std::to_string(next(256)) + ";48;5;" + std::to_string(next(256)) + "m";
            else
                art += "\x1b[" + std::to_string(next(2)) + ";" + std::to_string(30 + next(8)) + ";" +
                       std::to_string(40 + next(8)) + "m";
            const char* glyph = (terminal ? UTF8_BLOCKS : PC_BLOCKS)[next(5)];
            for (int i = 0; i < run && col < SCREEN_COLS; ++i, ++col) art += glyph;
        }
        art += "\r\n";
    }
    return art;
}

void interpret(benchmark::State& state, bool terminal) {
    std::string art = makeArt(ART_BYTES, terminal);
    AnsiOptions options;
    options.wrap = terminal ? WrapRule::Terminal : WrapRule::Pc;
    options.utf8 = terminal;
    for (auto _ : state) {
        AnsiInterpreter in(options);
        in.feed(art);
        in.finish();
        benchmark::DoNotOptimize(in.height());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(art.size()));
}

void BM_InterpretPcArt(benchmark::State& state) { interpret(state, false); }
void BM_InterpretTerminalArt(benchmark::State& state) { interpret(state, true); }

// The whole of `make --baud N` but the file reading and writing: choosing the
// rules, the first run for warnings, and the two replays into frames and cues.
void BM_BaudMovieOf1MB(benchmark::State& state) {
    std::vector<ArtFile> files = {{"art.ans", makeArt(ART_BYTES, false)}};
    ArtMovieOptions options;
    options.show = ArtMovieOptions::Show::Baud;
    options.baud = state.range(0);
    for (auto _ : state) {
        MovieData movie;
        std::vector<std::string> warnings;
        std::string error;
        if (!buildArtMovie(files, options, movie, warnings, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(movie.frameCount);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files[0].bytes.size()));
}

} // namespace

BENCHMARK(BM_InterpretPcArt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretTerminalArt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaudMovieOf1MB)->Arg(2400)->Arg(14400)->Arg(115200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
