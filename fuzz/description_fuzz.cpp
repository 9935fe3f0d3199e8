// libFuzzer target over the movie description parser. Beyond "no crash, no
// out-of-bounds access", it checks what the parser promises: a refusal names
// the source, and, printed as the programs print it, holds no raw control
// byte whatever the description held; safe text of any input holds none and
// is its own safe text; an accepted description is a movie the reader takes
// back unchanged, whose cues name its own frames (or none).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "import/description.h"
#include "movie/reader.h"
#include "movie/writer.h"
#include "platform/safe_text.h"
#include "tests/support/raw_control.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

// Serves every named file as a little ANSI art, except names starting with
// "x", which are missing.
bool readArt(const std::string& path, std::string& bytes, std::string& why) {
    size_t slash = path.rfind('/');
    if (path.compare(slash == std::string::npos ? 0 : slash + 1, 1, "x") == 0) {
        why = "no such file";
        return false;
    }
    bytes = "\x1b[1;31mred\x1b[5;5H\xDB\xB0";
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    MovieData movie;
    SourceError error;
    for (bool keepNewlines : {false, true}) {
        std::string safe = safeText(text, keepNewlines);
        check(rawControlIn(safe).empty() && (keepNewlines || safe.find('\n') == std::string::npos));
        check(safeText(safe, keepNewlines) == safe);
    }
    if (!parseDescription(text, "dir/m.txt", readArt, movie, error)) {
        check(error.message.rfind("dir/m.txt", 0) == 0);
        std::ostringstream printed;
        {
            SafeTextStream err(printed);
            err << "cmvtool make: " << error.message << "\n";
        }
        check(rawControlIn(printed.str()).empty());
        return 0;
    }
    check(movie.frameCount >= 1 && movie.frameCount <= MAX_FRAMES);
    check(movie.frames.size() == size_t(movie.frameCount));
    check(movie.width <= uint32_t(SCREEN_COLS) && movie.height <= uint32_t(SCREEN_ROWS));
    for (const Cue& c : movie.cues) check(c.frame >= -1 && c.frame < movie.frameCount);

    std::string bytes = serializeMovie(movie);
    MemorySource source(bytes.data(), bytes.size());
    MovieData back;
    check(parseMovie(source, back, nullptr));
    check(std::memcmp(back.frames.data(), movie.frames.data(), movie.frames.size() * FRAME_BYTES) == 0);
    check(back.cues == movie.cues);
    check(back.stringTable1 == movie.stringTable1 && back.stringTable2 == movie.stringTable2);
    return 0;
}
