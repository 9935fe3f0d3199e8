// Peak memory and time of listing hostile packs as the viewer does before
// its first picture, each in a process of its own (its peak RSS as wait4
// reports it): a .tar.gz of 200,000 entries of 4 KiB, and one of 5,000
// entries whose names are 100 KB long. Target: under 64 MiB peak whatever
// the pack; a run over it is reported as an error.
#include <benchmark/benchmark.h>

#include <archive.h>
#include <archive_entry.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

#include "bench/scratch_dir.h"
#include "movie/movie.h"
#include "viewer/playlist.h"

extern char** environ;

namespace {

constexpr long PEAK_TARGET_KIB = 64 * 1024;

// Writes a gzip-compressed tar of `count` entries named by `name(i)`, each of `bytes` bytes.
template <class Name> void writeTarGz(const std::string& path, size_t count, size_t bytes, Name name) {
    std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
    archive_write_set_format_pax_restricted(a.get());
    archive_write_add_filter_gzip(a.get());
    archive_write_set_options(a.get(), "gzip:compression-level=1");
    if (archive_write_open_filename(a.get(), path.c_str()) != ARCHIVE_OK) std::abort();
    const std::string data = "\x1b[1;31m" + std::string(bytes - 7, 'x');
    for (size_t i = 0; i < count; ++i) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(e.get(), name(i).c_str());
        archive_entry_set_size(e.get(), la_int64_t(data.size()));
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK ||
            archive_write_data(a.get(), data.data(), data.size()) < 0)
            std::abort();
    }
    if (archive_write_close(a.get()) != ARCHIVE_OK) std::abort();
}

// The packs, written once.
class Packs {
  public:
    Packs() {
        writeTarGz(path("many.tgz"), 200000, 4096,
                   [](size_t i) { return "art" + std::to_string(i) + ".ans"; });
        writeTarGz(path("names.tgz"), 5000, 64, [](size_t i) {
            std::string n = std::to_string(i) + "-";
            n.resize(100000, 'n');
            return n + ".ans";
        });
    }
    std::string path(const std::string& name) const { return dir_.path(name); }

  private:
    ScratchDir dir_;
};

const Packs& packs() {
    static Packs made;
    return made;
}

// In the child: lists the pack as the viewer does and opens its first entry.
int listPack(const char* path) {
    Playlist list;
    list.build({path});
    auto movie = std::make_unique<Movie>();
    std::string message;
    bool opened = list.openFrom(*movie, 0, +1, ImportSettings{}, message);
    std::string line = list.fileLine();
    size_t skipped = line.rfind(" (");
    std::fprintf(stderr, "%s: %zu entries listed%s\n", path, list.size(),
                 skipped == std::string::npos ? "" : line.substr(skipped).c_str());
    return opened ? 0 : 1;
}

// Lists `name` in a process of its own; its peak RSS and the time taken.
void listInChild(benchmark::State& state, const char* name) {
    const std::string path = packs().path(name);
    long peakKiB = 0;
    for (auto _ : state) {
        char self[] = "/proc/self/exe", flag[] = "--list";
        std::string arg = path;
        char* argv[] = {self, flag, arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the listing process");
            return;
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the listing failed");
            return;
        }
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    state.counters["peak_rss_MiB"] = double(peakKiB) / 1024;
    if (peakKiB >= PEAK_TARGET_KIB) state.SkipWithError("peak RSS over the 64 MiB target");
}

void BM_TarGzOf200000Entries(benchmark::State& state) { listInChild(state, "many.tgz"); }
void BM_TarGzOf5000LongNames(benchmark::State& state) { listInChild(state, "names.tgz"); }

BENCHMARK(BM_TarGzOf200000Entries)->Unit(benchmark::kMillisecond)->Iterations(3);
// libarchive alone takes most of this run reading the 100 KB pax names.
BENCHMARK(BM_TarGzOf5000LongNames)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--list") == 0) return listPack(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
