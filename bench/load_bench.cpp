// Loading a full movie (1000 frames, 8 MB) with Movie::load, against the floor
// of simply reading the same file into a buffer with read().
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/scratch_dir.h"
#include "movie/movie.h"
#include "movie/reader.h"
#include "movie/writer.h"
#include "platform/file.h"

namespace {

// A 1000-frame movie file in a scratch directory, removed at exit.
class FullMovieFile {
  public:
    FullMovieFile() {
        path_ = dir_.path("full.cmv");
        MovieData m;
        m.frameCount = MAX_FRAMES;
        m.width = 80;
        m.height = 25;
        m.frames.resize(MAX_FRAMES);
        for (size_t f = 0; f < m.frames.size(); ++f)
            for (int col = 0; col < SCREEN_COLS; ++col)
                for (int row = 0; row < SCREEN_ROWS; ++row)
                    m.frames[f].at(row, col) = {uint8_t(32 + (f + col + row) % 95), uint8_t(col % 8),
                                                uint8_t(row % 8), uint8_t(f & 1)};
        for (int i = 0; i < 1000; ++i) {
            Cue c;
            c.frame = int16_t(i);
            c.start = i * 10;
            c.end = i * 10 + 9;
            m.cues.push_back(c);
        }
        m.stringTable1.entries = {std::string("title"), std::nullopt};
        m.stringTable2.entries = {std::string("credits")};
        bytes_ = serializeMovie(m);
        std::string why;
        if (!writeFileAtomically(path_, bytes_, &why)) {
            std::fprintf(stderr, "load_bench: %s\n", why.c_str());
            std::abort();
        }
    }
    const std::string& path() const { return path_; }
    const std::string& bytes() const { return bytes_; }

  private:
    ScratchDir dir_;
    std::string path_, bytes_;
};

// The shared file, made on first use.
const FullMovieFile& fullMovie() {
    static FullMovieFile file;
    return file;
}

// Movie::load of the whole file into a movie that already holds one.
void BM_MovieLoad(benchmark::State& state) {
    const auto& file = fullMovie();
    auto target = std::make_unique<Movie>();
    for (auto _ : state) {
        if (!target->load(file.path().c_str())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(target->frames[999]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes().size()));
}
BENCHMARK(BM_MovieLoad)->Unit(benchmark::kMillisecond);

// open, read() of the whole file into a buffer, close: the floor for a load.
void BM_ReadFileOnly(benchmark::State& state) {
    const auto& file = fullMovie();
    std::vector<char> buffer(file.bytes().size());
    for (auto _ : state) {
        int fd = ::open(file.path().c_str(), O_RDONLY);
        size_t got = 0;
        while (got < buffer.size()) {
            ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            if (n <= 0) break;
            got += size_t(n);
        }
        ::close(fd);
        if (got != buffer.size()) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes().size()));
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);

// The parse alone, from bytes already in memory.
void BM_ParseFromMemory(benchmark::State& state) {
    const auto& file = fullMovie();
    for (auto _ : state) {
        MemorySource source(file.bytes().data(), file.bytes().size());
        MovieData data;
        if (!parseMovie(source, data, nullptr)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(data.frames.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes().size()));
}
BENCHMARK(BM_ParseFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
