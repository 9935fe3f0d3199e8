// libFuzzer target over the terminal recording reader. The first byte picks
// the kind (even: asciicast, odd: ttyrec), the rest is the recording. Beyond
// "no crash, no hang, no out-of-bounds access", it checks what the reader
// promises: times from 0 that never go back, resize sizes within the limit,
// numbered lines or records, and a located reason for every rejection.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/recording.h"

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
    return 0;
}
