// Making a movie from a 10 MB asciicast recording: a full-screen program
// redrawing coloured text in 80 x 25 every 30 ms, with the occasional
// scroll and a 256-colour status line. Reports the time per conversion and
// the process's peak resident memory, to show that memory follows the
// screens kept, not the recording's size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/scratch_dir.h"
#include "import/recording_movie.h"

namespace {

constexpr size_t RECORDING_BYTES = size_t(10) << 20;

// Peak resident memory of this process so far, in MiB.
double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A recording of about RECORDING_BYTES in a scratch file, written a line at a
// time so the benchmark itself never holds it; removed at exit.
class RecordingFile {
  public:
    RecordingFile() {
        path_ = dir_.path("session.cast");
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        if (!f) std::abort();
        size_t written = size_t(std::fprintf(f, "{\"version\": 2, \"width\": 80, \"height\": 25}\n"));
        unsigned seed = 1;
        auto next = [&seed](unsigned n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        for (long i = 0; written < RECORDING_BYTES; ++i) {
            std::string data;
            char move[32];
            // A few rows redrawn in colour, as an editor or a game would.
            for (int k = 0; k < 3; ++k) {
                std::snprintf(move, sizeof move, "\\u001b[%u;%uH\\u001b[%u;4%um", next(24) + 1, next(60) + 1,
                              30 + next(8), next(8));
                data += move;
                for (unsigned n = 10 + next(30); n > 0; --n) data += char('a' + next(26));
            }
            if (i % 50 == 0) data += "\\u001b[25;1H\\r\\n"; // a scroll
            std::snprintf(move, sizeof move, "\\u001b[1;1H\\u001b[38;5;%um", 16 + next(216));
            data += move + std::to_string(i) + "\\u001b[0m";
            written += size_t(std::fprintf(f, "[%.3f, \"o\", \"%s\"]\n", double(i) * 0.03, data.c_str()));
        }
        if (std::fclose(f) != 0) std::abort();
        bytes_ = written;
    }
    const std::string& path() const { return path_; }
    size_t bytes() const { return bytes_; }

  private:
    ScratchDir dir_;
    std::string path_;
    size_t bytes_ = 0;
};

void BM_TenMegabyteRecording(benchmark::State& state) {
    static RecordingFile recording;
    double before = peakRssMiB();
    RecordingOpener open = [&](std::string& why) -> std::unique_ptr<ByteSource> {
        return OwnedFileSource::open(recording.path(), why);
    };
    MovieData movie;
    for (auto _ : state) {
        RecordingReport report;
        movie = MovieData{};
        if (!recordingToMovie(open, RecordingKind::Asciicast, RecordingOptions{}, movie, report)) {
            state.SkipWithError(report.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(movie);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(recording.bytes()));
    state.counters["recording_MiB"] = double(recording.bytes()) / (1 << 20);
    state.counters["frames"] = double(movie.frameCount);
    state.counters["cues"] = double(movie.cues.size());
    state.counters["peak_rss_MiB_before"] = before;
    state.counters["peak_rss_MiB"] = peakRssMiB();
}
BENCHMARK(BM_TenMegabyteRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
