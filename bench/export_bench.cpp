// Peak memory of `cmvtool export --asciicast` over a long timeline: 200,000
// one-tick cues that alternate between two frames, so every tick changes a
// whole row. The export runs as its own process, and its peak resident size
// comes from the kernel (wait4), so nothing of this program is counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/scratch_dir.h"
#include "movie/writer.h"
#include "platform/file.h"

extern char** environ;

namespace {

constexpr int CHANGES = 200000;

// The long movie in a scratch directory, removed at exit.
class LongTimeline {
  public:
    LongTimeline() {
        movie_ = dir_.path("long.cmv");
        cast_ = dir_.path("long.cast");
        MovieData m;
        m.frameCount = 2;
        m.frames.assign(2, Frame{});
        for (int col = 0; col < SCREEN_COLS; ++col) {
            m.frames[0].at(0, col) = {uint8_t('A' + col % 26), 7, 1, 0};
            m.frames[1].at(0, col) = {uint8_t('a' + col % 26), 3, 4, 1};
        }
        for (int i = 0; i < CHANGES; ++i) m.cues.push_back(Cue{int16_t(i & 1), i, i});
        std::string why;
        if (!writeFileAtomically(movie_, serializeMovie(m), &why)) {
            std::fprintf(stderr, "export_bench: %s\n", why.c_str());
            std::abort();
        }
    }
    const std::string& movie() const { return movie_; }
    const std::string& cast() const { return cast_; }

  private:
    ScratchDir dir_;
    std::string movie_, cast_;
};

// Runs cmvtool export on the long movie; returns its peak resident size in
// kilobytes, or -1 if it failed.
long exportPeakKilobytes(const LongTimeline& files) {
    std::string tool = CMVTOOL_PATH;
    std::vector<std::string> words = {tool, "export", "--asciicast", files.movie(), "-o", files.cast()};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

// Exports the long movie to a file; reports the peak memory and the recording's size.
void BM_ExportLongTimeline(benchmark::State& state) {
    static LongTimeline files;
    long peak = 0;
    for (auto _ : state) {
        peak = exportPeakKilobytes(files);
        if (peak < 0) {
            state.SkipWithError("cmvtool export failed");
            return;
        }
    }
    struct stat st {};
    stat(files.cast().c_str(), &st);
    state.counters["changes"] = CHANGES;
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["recording_MB"] = double(st.st_size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportLongTimeline)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
