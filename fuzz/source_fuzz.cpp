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

// Starts a process that makes the scratch directory and removes it, with the
// inputs in it, once this process ends, however it ends: libFuzzer leaves by
// _Exit after a finding, and a signal skips atexit. The directory is made by
// that process, so it never exists without someone to remove it. It waits, in
// a session of its own so that the terminal's signals pass it by, for the end
// of a pipe only this process holds. Returns the directory's name.
std::string scratchWithRemover() {
    const char* tmp = std::getenv("TMPDIR");
    // Made before the fork: the process it leaves may not allocate, as
    // another of libFuzzer's threads may hold the allocator's lock.
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/source-fuzz-XXXXXX";
    char path[4096];
    check(name.size() + 16 < sizeof path);
    int hold[2], told[2];
    check(pipe2(hold, O_CLOEXEC) == 0 && pipe2(told, O_CLOEXEC) == 0);
    pid_t pid = fork();
    check(pid >= 0);
    if (pid == 0) {
        setsid();
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
        close(hold[1]);
        close(told[0]);
        char made = mkdtemp(name.data()) != nullptr;
        if (write(told[1], name.data(), name.size()) != ssize_t(name.size()) || !made) _exit(1);
        close(told[1]);
        char byte;
        while (read(hold[0], &byte, 1) != 0 && errno == EINTR) {
        }
        for (const char* extension : EXTENSIONS) {
            std::snprintf(path, sizeof path, "%s/input%s", name.c_str(), extension);
            unlink(path);
        }
        rmdir(name.c_str());
        _exit(0);
    }
    close(hold[0]); // the write end stays open until this process ends
    close(told[1]);
    size_t got = 0;
    while (got < name.size()) {
        ssize_t n = read(told[0], name.data() + got, name.size() - got);
        if (n < 0 && errno == EINTR) continue;
        check(n > 0);
        got += size_t(n);
    }
    close(told[0]);
    check(access(name.c_str(), W_OK) == 0);
    return name;
}

// A scratch directory for this process, made once under $TMPDIR or /tmp.
const std::string& scratch() {
    static const std::string dir = scratchWithRemover();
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
