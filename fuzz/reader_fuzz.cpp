// libFuzzer target over the movie reader. Beyond "no crash, no out-of-bounds
// access", it checks what the reader promises for every input it accepts:
// the header is within the store's limits, and writing the parsed movie back
// and reading it again gives the same movie.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "movie/reader.h"
#include "movie/writer.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemorySource source(data, size);
    MovieData movie;
    ParseError error;
    if (!parseMovie(source, movie, &error)) {
        check(!error.field.empty() && !error.message.empty() && error.offset <= size);
        return 0;
    }
    check(movie.frameCount >= 0 && movie.frameCount <= MAX_FRAMES);
    check(movie.frames.size() == size_t(movie.frameCount));

    std::string again = serializeMovie(movie);
    check(again.size() <= size);
    MemorySource second(again.data(), again.size());
    MovieData back;
    check(parseMovie(second, back, nullptr));
    check(back.frameCount == movie.frameCount && back.width == movie.width && back.height == movie.height);
    check(movie.frames.empty() ||
          std::memcmp(back.frames.data(), movie.frames.data(), movie.frames.size() * FRAME_BYTES) == 0);
    check(back.cues == movie.cues);
    check(back.stringTable1 == movie.stringTable1 && back.stringTable2 == movie.stringTable2);
    return 0;
}
