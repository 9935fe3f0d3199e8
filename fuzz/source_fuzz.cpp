// libFuzzer target over recognition and every importer behind it, as the
// viewer opens a file. The first byte picks the file's extension, the rest is
// its content. Beyond "no crash, no hang, no out-of-bounds access", it checks
// what opening promises: a file of no kind says why, and a movie made from
// any source fits the movie format, or the failure says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "import/recognise.h"
#include "import/source.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

std::string scratchDir;

// Removes the scratch directory (empty by then) when the fuzzer ends.
void removeScratch() { rmdir(scratchDir.c_str()); }

// A scratch directory for this process, made once.
const std::string& scratch() {
    if (scratchDir.empty()) {
        char name[] = "/tmp/source-fuzz-XXXXXX";
        check(mkdtemp(name) != nullptr);
        scratchDir = name;
        std::atexit(removeScratch);
    }
    return scratchDir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const EXTENSIONS[] = {".cmv", ".ans", ".cast", ".ttyrec", ".txt", ""};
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
