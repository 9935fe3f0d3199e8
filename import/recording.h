// Terminal recordings read event by event: asciicast v2 and v3 (a JSON header
// line, then one JSON event array a line; v3 gives each event's interval since
// the one before, and allows '#' comment lines), asciicast v1 (one JSON
// document whose "stdout" array holds [delay, data] events) and ttyrec
// (records of a 12-byte header, seconds, microseconds and length, then that
// many bytes of output).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "movie/reader.h"
#include "platform/file.h"

enum class RecordingKind { Asciicast, Ttyrec };

// The largest terminal a recording may declare, in columns and rows.
inline constexpr int MAX_TERMINAL_SIDE = 1000;
// The longest asciicast line or ttyrec record accepted, in bytes.
inline constexpr size_t MAX_RECORD_BYTES = size_t(64) << 20;

// Reads "COLSxROWS", each side from 1 to MAX_TERMINAL_SIDE.
bool parseTerminalSize(const std::string& text, int& width, int& height);

// What a recording says about itself before its first event.
struct RecordingHeader {
    int width = 80;
    int height = 24;
    bool sizeGiven = false;              // the recording gave its size (a ttyrec never does)
    std::optional<double> idleTimeLimit; // seconds; pauses longer than this are cut to it
    std::optional<double> duration;      // seconds the whole recording lasts
    std::string title, command;          // asciicast's "title" and "command", empty when absent
    std::optional<int64_t> timestamp;    // asciicast's "timestamp": when it was recorded, Unix seconds
};

// One event: output, input, a marker, a resize, the recorded program's exit
// (version 3), or a type this reader does not know.
struct RecordingEvent {
    enum class Type { Output, Input, Marker, Resize, Exit, Unknown } type = Type::Output;
    double time = 0;   // seconds from the start of the recording
    std::string data;  // the payload: output bytes, input, marker label
    int width = 0;     // for a resize
    int height = 0;    // for a resize
    uint64_t line = 0; // the asciicast line, or the ttyrec record number, from 1
};

// Reads one recording from a byte source, checking each event as it comes.
// Times are checked never to go back. A cut-off last line or record ends the
// recording early with a warning rather than an error.
class RecordingReader {
  public:
    RecordingReader(ByteSource& source, RecordingKind kind);
    ~RecordingReader();
    enum class Status { Event, End, Error };
    // Reads the header; on Error, `problem()` says why.
    Status readHeader(RecordingHeader& header);
    // Reads the next event (after the header); on Error, `problem()` says why.
    Status next(RecordingEvent& event);
    // Why reading failed, with where: "line 3: ...", "stdout event 3: ..." (version 1)
    // or "record 3 (byte 120): ...".
    const std::string& problem() const { return problem_; }
    // Set when the recording ended in a cut-off line or record: where, and what.
    const std::string& truncation() const { return truncation_; }

  private:
    // Sets the problem, located at line or record `where` unless it is 0.
    Status fail(uint64_t where, const std::string& message);
    // "line N", "stdout event N" or "record N (byte X)" for line or record `where`.
    std::string location(uint64_t where) const;
    // Reads the next line without its "\n" (and "\r"); false at the end.
    // `complete` says whether it ended in a newline.
    bool readLine(std::string& line, bool& complete);
    // The next event of an asciicast recording (either version), its time not yet checked.
    Status nextAsciicast(RecordingEvent& event);
    // Reads the header's size and times from the JSON object `h`, found at
    // line `where` (0: not by line).
    Status readHeaderFields(const nlohmann::json& h, uint64_t where, RecordingHeader& header);
    // Reads the whole source as an asciicast version 1 document, whose first
    // line has been read; End when it is not one.
    Status readVersion1(const std::string& firstLine, bool complete, RecordingHeader& header);
    // The next entry of a version 1 "stdout" array, timed by the delays so far.
    Status nextVersion1(RecordingEvent& event);
    // The next ttyrec record, timed from the first.
    Status nextTtyrec(RecordingEvent& event);

    ByteSource& source_;
    RecordingKind kind_;
    std::string buffer_;
    size_t bufferPos_ = 0;
    uint64_t line_ = 0;         // lines (asciicast) or records (ttyrec) read
    uint64_t recordOffset_ = 0; // byte offset of the current ttyrec record
    double lastTime_ = 0;
    bool haveTime_ = false;
    double firstTtyrecTime_ = 0;
    int version_ = 0;                                // the asciicast version, once the header is read
    std::unique_ptr<nlohmann::json> version1Events_; // the "stdout" array, for version 1
    std::string problem_;
    std::string truncation_;
};

// Which recording `path` is, if any, by its content first: a ttyrec when its
// record headers hold together to the end of the file (see looksLikeTtyrec),
// asciicast (any version) when it starts with "{" and its first 4 KiB name a
// "version"; otherwise by a ".ttyrec", ".tty" or ".cast" name.
std::optional<RecordingKind> recordingKindOf(const std::string& path);
// The same for the bytes `bytes` of the source named `name`.
std::optional<RecordingKind> recordingKindOf(const std::string& name, std::string_view bytes);
// The bytes of an asciicast's start that show it is one.
inline constexpr size_t RECORDING_LOOK_BYTES = 4096;
// Whether `head`, a file's first bytes, starts an asciicast (any version).
bool looksLikeAsciicast(std::string_view head);
// The recording kind a ".ttyrec", ".tty" or ".cast" name says.
std::optional<RecordingKind> recordingKindByName(const std::string& name);

// Whether `source` holds one or more ttyrec records and nothing else: 12-byte
// headers whose times never go back and whose lengths end exactly at the end
// of the source. Reads the source through, stopping at the first misfit.
bool looksLikeTtyrec(ByteSource& source);

// A ByteSource over a file it owns.
class OwnedFileSource final : public ByteSource {
  public:
    // Opens `path`; on failure returns null and sets `why`.
    static std::unique_ptr<OwnedFileSource> open(const std::string& path, std::string& why);
    bool read(void* dst, size_t n) override { return source_.read(dst, n); }
    uint64_t offset() const override { return source_.offset(); }
    uint64_t size() const override { return source_.size(); }

  private:
    OwnedFileSource() : source_(file_) {}
    File file_;
    FileSource source_;
};
