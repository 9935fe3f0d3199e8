// libFuzzer target over the terminal recording reader and the emulation that
// plays a recording into a movie. The first byte picks the kind (even:
// asciicast, odd: ttyrec), the rest is the recording. Beyond "no crash, no
// hang, no out-of-bounds access", it checks what the reader promises: times
// from 0 that never go back, resize sizes within the limit, numbered lines or
// records, and a located reason for every rejection; and that a recording the
// reader accepts makes a movie within the format's bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "import/recording.h"
#include "import/recording_movie.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

// Whether `problem` starts with the location the kind promises: a line or a
// version 1 event for asciicast (or, in version 1, the header), a record for ttyrec.
bool located(const std::string& problem, RecordingKind kind) {
    auto startsWith = [&](const char* prefix) { return problem.rfind(prefix, 0) == 0; };
    if (kind == RecordingKind::Ttyrec) return startsWith("record ");
    return startsWith("line ") || startsWith("stdout event ") || startsWith("the header's ") ||
           startsWith("an asciicast version 1 ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    RecordingKind kind = data[0] % 2 ? RecordingKind::Ttyrec : RecordingKind::Asciicast;
    MemorySource source(data + 1, size - 1);
    RecordingReader reader(source, kind);
    RecordingHeader header;
    if (reader.readHeader(header) == RecordingReader::Status::Error) {
        check(located(reader.problem(), kind));
        return 0;
    }
    check(header.width >= 1 && header.width <= MAX_TERMINAL_SIDE);
    check(header.height >= 1 && header.height <= MAX_TERMINAL_SIDE);
    check(!header.idleTimeLimit || (std::isfinite(*header.idleTimeLimit) && *header.idleTimeLimit >= 0));
    RecordingEvent event;
    double last = 0;
    uint64_t lastLine = 0;
    for (;;) {
        RecordingReader::Status status = reader.next(event);
        if (status == RecordingReader::Status::Error) {
            check(located(reader.problem(), kind));
            return 0;
        }
        if (status == RecordingReader::Status::End) break;
        check(std::isfinite(event.time) && event.time >= last);
        check(event.line > lastLine);
        check(event.data.size() < size);
        if (event.type == RecordingEvent::Type::Resize)
            check(event.width >= 1 && event.width <= MAX_TERMINAL_SIDE && event.height >= 1 &&
                  event.height <= MAX_TERMINAL_SIDE);
        last = event.time;
        lastLine = event.line;
    }
    check(reader.truncation().empty() || located(reader.truncation(), kind));

    RecordingOpener open = [&](std::string&) -> std::unique_ptr<ByteSource> {
        return std::make_unique<MemorySource>(data + 1, size - 1);
    };
    auto made = std::make_unique<MovieData>();
    MovieData& movie = *made;
    RecordingReport report;
    check(recordingToMovie(open, kind, RecordingOptions{}, movie, report));
    check(movie.frameCount >= 1 && movie.frameCount <= MAX_FRAMES &&
          movie.frames.size() == size_t(movie.frameCount));
    check(movie.width >= 1 && movie.width <= uint32_t(SCREEN_COLS) && movie.height >= 1 &&
          movie.height <= uint32_t(SCREEN_ROWS));
    return 0;
}
