// The work before a list's first picture: building the list (a folder listed
// by name and a look at each file's start; a zip listed through libarchive)
// and opening its first entry whole. Each must stay well under 50 ms:
// a folder of 1000 small art files, a folder of 40 movies of 8 MB each, and
// a zip of 1000 art files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "bench/scratch_dir.h"
#include "movie/movie.h"
#include "movie/writer.h"
#include "platform/file.h"
#include "tests/support/archive_files.h"
#include "viewer/playlist.h"

namespace {

void writeOrDie(const std::string& path, const std::string& bytes) {
    std::string why;
    if (!writeFileAtomically(path, bytes, &why)) {
        std::fprintf(stderr, "open_list_bench: %s\n", why.c_str());
        std::abort();
    }
}

// A small piece of art, different for each `i`.
std::string art(int i) {
    return "\x1b[1;3" + std::to_string(i % 8) + "mART " + std::to_string(i) + "\r\n\x1b[0mline two\r\n";
}

// The three lists, written once into a scratch directory.
class Lists {
  public:
    Lists() {
        mkdir(dir_.path("art").c_str(), 0755);
        ArchiveContents entries;
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "art%04d.ans", i);
            writeOrDie(dir_.path("art/") + name, art(i));
            entries.emplace_back(name, art(i));
        }
        writeOrDie(dir_.path("pack.zip"), makeArchive(ArchiveKind::Zip, entries));
        mkdir(dir_.path("movies").c_str(), 0755);
        MovieData m;
        m.frameCount = MAX_FRAMES;
        m.width = 80;
        m.height = 25;
        m.frames.resize(MAX_FRAMES);
        for (int i = 0; i < 1000; ++i) m.cues.push_back(Cue{int16_t(i), i * 10, i * 10 + 9, -1, -1, -1, 0});
        std::string movie = serializeMovie(m);
        for (int i = 0; i < 40; ++i)
            writeOrDie(dir_.path("movies/movie") + std::to_string(100 + i) + ".cmv", movie);
    }
    std::string path(const std::string& name) const { return dir_.path(name); }

  private:
    ScratchDir dir_;
};

const Lists& lists() {
    static Lists made;
    return made;
}

// Builds the list of `name` and opens its first entry, as the viewer does before its first picture.
void firstPicture(benchmark::State& state, const char* name, size_t entries) {
    const std::string path = lists().path(name);
    auto movie = std::make_unique<Movie>();
    ImportSettings settings;
    for (auto _ : state) {
        Playlist list;
        list.build({path});
        std::string message;
        if (list.size() != entries || !list.openFrom(*movie, 0, +1, settings, message)) {
            state.SkipWithError(("the list did not open: " + message).c_str());
            return;
        }
        benchmark::DoNotOptimize(movie->frameCount);
    }
}

void BM_FolderOf1000Art(benchmark::State& state) { firstPicture(state, "art", 1000); }
void BM_FolderOf40Movies(benchmark::State& state) { firstPicture(state, "movies", 40); }
void BM_ZipOf1000Art(benchmark::State& state) { firstPicture(state, "pack.zip", 1000); }

BENCHMARK(BM_FolderOf1000Art)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOf40Movies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipOf1000Art)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
