// libFuzzer target over recognition and every importer behind it, as the
// viewer opens a file. The first byte picks the file's extension, the rest is
// its content. Beyond "no crash, no hang, no out-of-bounds access", it checks
// what opening promises: a file of no kind says why, and a movie made from
// any source fits the movie format, or the failure says why.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "import/recognise.h"
#include "import/source.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

const char* const EXTENSIONS[] = {".cmv", ".ans", ".cast", ".ttyrec", ".txt", ""};

// Starts a process that removes `dir` and the inputs in it once this process
// ends, however it ends: libFuzzer leaves by _Exit after a finding, and a
// signal skips atexit. It waits, in a session of its own so that the
// terminal's signals pass it by, for the end of a pipe only this process holds.
void removeWhenGone(const std::string& dir) {
    // Made before the fork: the process it leaves may not allocate, as
    // another of libFuzzer's threads may hold the allocator's lock.
    std::vector<std::string> inputs;
    for (const char* extension : EXTENSIONS) inputs.push_back(dir + "/input" + extension);
    int ends[2];
    check(pipe2(ends, O_CLOEXEC) == 0);
    pid_t pid = fork();
    check(pid >= 0);
    if (pid == 0) {
        setsid();
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
        close(ends[1]);
        char byte;
        while (read(ends[0], &byte, 1) != 0 && errno == EINTR) {
        }
        for (const std::string& input : inputs) unlink(input.c_str());
        rmdir(dir.c_str());
        _exit(0);
    }
    close(ends[0]); // the write end stays open until this process ends
}

// A scratch directory for this process, made once under $TMPDIR or /tmp.
const std::string& scratch() {
    static std::string dir;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/source-fuzz-XXXXXX";
        check(mkdtemp(name.data()) != nullptr);
        dir = name;
        removeWhenGone(dir);
    }
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string path = scratch() + "/input" + EXTENSIONS[data[0] % 6];
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    Recognition r = recogniseFile(path);
    if (r.kind) {
        ImportSettings settings;
        settings.art.show = ArtMovieOptions::Show::Scroll;
        ImportResult result;
        if (importSource(path, *r.kind, settings, result)) {
            const MovieData& m = result.movie;
            check(m.frameCount >= 0 && m.frameCount <= 1000 && size_t(m.frameCount) == m.frames.size());
            check(*r.kind == SourceKind::Movie || (m.width <= 80 && m.height <= 25));
        } else {
            check(!result.error.empty());
        }
    } else {
        check(!r.why.empty());
    }
    std::remove(path.c_str());
    return 0;
}
