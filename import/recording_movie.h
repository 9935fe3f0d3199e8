// Terminal recordings played through a terminal emulator into movies.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/recording.h"
#include "movie/reader.h"

// How to time a recording.
struct RecordingOptions {
    std::optional<double> idleLimit; // caps every pause, in place of the header's idle_time_limit
    bool keepPauses = false;         // ignore the header's idle_time_limit
    double speed = 1;                // plays this many times faster
    int width = 0, height = 0;       // the terminal's size, for a recording whose header gives none
};

// Opens the recording afresh; on failure returns null and sets `why`.
using RecordingOpener = std::function<std::unique_ptr<ByteSource>(std::string& why)>;

// What a conversion said: warnings in the order they arose, or why it failed.
struct RecordingReport {
    std::vector<std::string> warnings;
    std::string error; // "line 3: ..." for a malformed recording, or the I/O reason
    bool ioError = false;
    RecordingHeader header; // what the recording says about itself, once read
    // The recording's markers ("m" events) in order: tick and label as recorded.
    std::vector<std::pair<int64_t, std::string>> markers;
    // The recorded program's exit status, as its last exit ("x") event gives it, or "".
    std::string exitStatus;
};

// Plays the recording that `open` gives (read twice, a line or record at a
// time) through a UTF-8 terminal emulator of the recording's size (for a
// ttyrec: `options`' size, else 80 x 24 resized as its output asks with
// ESC[8;ROWS;COLSt) and builds
// `out` from the screens at 10 ms ticks: each distinct screen one frame, each
// run one cue; the last screen holds for the time the recording has left, or
// for one second. The movie keeps at most the top-left 80 x 25 cells. Returns
// false with `report.error` set when the recording is malformed or unreadable.
bool recordingToMovie(const RecordingOpener& open, RecordingKind kind, const RecordingOptions& options,
                      MovieData& out, RecordingReport& report);
