/*
 * Turns terminal recordings into a stream of timed events, and guesses from bytes or names which
 * kind a source is. A RecordingReader needs readHeader first, then next until End or Error.
 * readHeader picks the asciicast version: versions 2 and 3 are read line by line through readLine,
 * which buffers the source in chunks, while version 1 is parsed whole and its "stdout" entries are
 * handed out by index. next passes every event through one check that times never go back, kept in
 * lastTime_ and haveTime_. looksLikeTtyrec, looksLikeAsciicast and recordingKindByName are
 * combined by recordingKindOf, content before name.
 */
#include "import/recording.h"

#include "import/input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

using nlohmann::json;

constexpr size_t READ_CHUNK = 64 * 1024;
// Three little-endian 32-bit numbers: seconds, microseconds, payload length.
constexpr size_t TTYREC_HEADER_BYTES = 12;

// A number as a message quotes it: "2.5", "3".
std::string number(double v) {
    char text[32];
    // %.6g drops trailing zeros: 2.5 gives "2.5", 3.0 gives "3", 1234567 gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The little-endian 32-bit number at `p`.
uint32_t littleEndian32(const uint8_t* p) {
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether `line` holds only white space.
bool blankLine(const std::string& line) {
    // An empty line counts as blank too.
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

// Example: "80x24" finds 'x' at 2, giving width 80 and height 24; "0x5", "x24", "80x" and "80x24x"
// are refused.
bool parseTerminalSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    // At most four digits a side, so the digit loop cannot overflow an int before the range check.
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 4 || text.size() - x - 1 > 4)
        return false;
    auto side = [&](size_t from, size_t to, int& out) {
        out = 0;
        for (size_t i = from; i < to; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            out = out * 10 + (text[i] - '0');
        }
        // On failure `width` may already hold a partly read value.
        return out >= 1 && out <= MAX_TERMINAL_SIDE;
    };
    return side(0, x, width) && side(x + 1, text.size(), height);
}

namespace {

// An optional non-negative number of seconds from the header; null counts as absent.
bool headerSeconds(const json& header, const char* key, std::optional<double>& out) {
    auto it = header.find(key);
    // A missing or null key leaves `out` untouched and still succeeds.
    if (it == header.end() || it->is_null()) return true;
    if (!it->is_number()) return false;
    double v = it->get<double>();
    // NaN, infinities and negative numbers are refused.
    if (!std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

// An optional string from the header; anything else counts as absent.
std::string headerText(const json& header, const char* key) {
    auto it = header.find(key);
    return it != header.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

RecordingReader::RecordingReader(ByteSource& source, RecordingKind kind) : source_(source), kind_(kind) {}

// version_ is tested before kind_ because a version 1 file is also an asciicast; the ttyrec form
// uses recordOffset_, set by nextTtyrec.
std::string RecordingReader::location(uint64_t where) const {
    if (version_ == 1) return "stdout event " + std::to_string(where);
    if (kind_ == RecordingKind::Asciicast) return "line " + std::to_string(where);
    return "record " + std::to_string(where) + " (byte " + std::to_string(recordOffset_) + ")";
}

RecordingReader::Status RecordingReader::fail(uint64_t where, const std::string& message) {
    // A `where` of 0 gives the bare message, as version 1 header errors use.
    problem_ = where ? location(where) + ": " + message : message;
    return Status::Error;
}

// Returns false only when nothing was read; a last line without a newline comes back true with
// `complete` false.
bool RecordingReader::readLine(std::string& line, bool& complete) {
    line.clear();
    complete = false;
    for (;;) {
        if (bufferPos_ == buffer_.size()) {
            size_t n = size_t(std::min<uint64_t>(source_.remaining(), READ_CHUNK));
            buffer_.resize(n);
            bufferPos_ = 0;
            // A failed read ends input like the end of the source, still returning any partial
            // line.
            if (n == 0 || !source_.read(buffer_.data(), n)) {
                buffer_.clear();
                return !line.empty();
            }
        }
        const char* start = buffer_.data() + bufferPos_;
        size_t available = buffer_.size() - bufferPos_;
        const void* newline = std::memchr(start, '\n', available);
        size_t take = newline ? size_t(static_cast<const char*>(newline) - start) : available;
        // A line longer than the limit is cut there; the caller refuses it.
        line.append(start,
                    std::min(take, MAX_RECORD_BYTES + 1 - std::min(line.size(), MAX_RECORD_BYTES + 1)));
        bufferPos_ += take;
        if (newline) {
            ++bufferPos_;
            complete = true;
            // Only a complete line loses a trailing "\r", so CRLF files read like LF files.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
    }
}

RecordingReader::~RecordingReader() = default;

RecordingReader::Status RecordingReader::readHeader(RecordingHeader& header) {
    header = RecordingHeader{};
    // A ttyrec has no header: the defaults stand, with sizeGiven false.
    if (kind_ == RecordingKind::Ttyrec) return Status::Event;
    std::string line;
    bool complete = false;
    if (!readLine(line, complete)) return fail(1, "the file is empty; expected an asciicast header");
    line_ = 1;
    if (line.size() > MAX_RECORD_BYTES) return fail(1, "the header line is longer than 64 MiB");
    // A UTF-8 byte order mark before the header is tolerated.
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    // Parsing without exceptions marks bad JSON as discarded instead of throwing.
    json h = json::parse(line, nullptr, false);
    bool v1 = h.is_object() && h.contains("version") && h["version"] == 1;
    // A line that is not JSON may be the first line of a multi-line version 1 document, so the
    // whole source is tried as one.
    if (h.is_discarded() || v1) {
        Status status = readVersion1(line, complete, header);
        // End means it was not version 1 either; the checks below then refuse it.
        if (status != Status::End) return status;
    }
    if (h.is_discarded() || !h.is_object()) return fail(1, "the header is not an asciicast JSON object");
    auto version = h.find("version");
    // A missing or non-integer version counts as 0 and is refused.
    int64_t v = version != h.end() && version->is_number_integer() ? version->get<int64_t>() : 0;
    if (v != 2 && v != 3) return fail(1, "the header is not asciicast version 2 or 3 (\"version\": 2 or 3)");
    // Set before readHeaderFields, which looks at it to choose where the size is.
    version_ = int(v);
    return readHeaderFields(h, 1, header);
}

RecordingReader::Status RecordingReader::readHeaderFields(const json& h, uint64_t where,
                                                          RecordingHeader& header) {
    // Version 3 gives the size as "term": {"cols": C, "rows": R}; earlier ones as "width" and "height".
    const json* sizes = &h;
    const char* keys[2] = {"width", "height"};
    std::string prefix;
    if (version_ == 3) {
        auto term = h.find("term");
        if (term == h.end() || !term->is_object())
            return fail(where, "the header's \"term\" must be an object with \"cols\" and \"rows\"");
        sizes = &*term;
        keys[0] = "cols", keys[1] = "rows";
        prefix = "term.";
    }
    for (int i = 0; i < 2; ++i) {
        auto it = sizes->find(keys[i]);
        // Both sides must be whole numbers within 1 to MAX_TERMINAL_SIDE; sizeGiven is set only
        // after both pass.
        if (it == sizes->end() || !it->is_number_integer() || it->get<int64_t>() < 1 ||
            it->get<int64_t>() > MAX_TERMINAL_SIDE)
            return fail(where, "the header's \"" + prefix + keys[i] + "\" must be a whole number from 1 to " +
                                   std::to_string(MAX_TERMINAL_SIDE));
        (i == 0 ? header.width : header.height) = int(it->get<int64_t>());
    }
    header.sizeGiven = true;
    if (!headerSeconds(h, "idle_time_limit", header.idleTimeLimit))
        return fail(where, "the header's \"idle_time_limit\" is not a number of seconds");
    if (!headerSeconds(h, "duration", header.duration))
        return fail(where, "the header's \"duration\" is not a number of seconds");
    header.title = headerText(h, "title");
    header.command = headerText(h, "command");
    auto stamp = h.find("timestamp");
    // A fractional or string timestamp is ignored, not refused.
    if (stamp != h.end() && stamp->is_number_integer()) header.timestamp = stamp->get<int64_t>();
    return Status::Event;
}

RecordingReader::Status RecordingReader::readVersion1(const std::string& firstLine, bool complete,
                                                      RecordingHeader& header) {
    // Version 1 is one JSON document, so it is read whole: the first line,
    // what is buffered and the rest of the source.
    std::string text = firstLine;
    if (complete) text += '\n';
    // Takes what readLine buffered past the first line, then marks the buffer used up.
    text.append(buffer_, bufferPos_, std::string::npos);
    bufferPos_ = buffer_.size();
    uint64_t rest = source_.remaining();
    // The limit covers the whole document, the first line included.
    if (text.size() + rest > MAX_RECORD_BYTES)
        return fail(1, "an asciicast version 1 file larger than 64 MiB");
    size_t start = text.size();
    text.resize(start + size_t(rest));
    // A failed read drops the unread part, and the document is parsed as far as it goes.
    if (rest && !source_.read(text.data() + start, size_t(rest))) text.resize(start);
    auto doc = std::make_unique<json>(json::parse(text, nullptr, false));
    // End rather than Error, so readHeader can give its own reason.
    if (!doc->is_object() || !doc->contains("version") || (*doc)["version"] != 1) return Status::End;
    // Where 0: version 1 problems carry no line, as its document need not follow lines.
    Status status = readHeaderFields(*doc, 0, header);
    if (status != Status::Event) return status;
    auto events = doc->find("stdout");
    if (events == doc->end() || !events->is_array())
        return fail(0, "an asciicast version 1 file needs a \"stdout\" array of [delay, data] events");
    version_ = 1;
    // nextVersion1 increments before it reports, so locations come out counted from 1.
    line_ = 0; // counts version 1 events from here on
    // The array moves out of the document, which is freed on return.
    version1Events_ = std::make_unique<json>(std::move(*events));
    return Status::Event;
}

RecordingReader::Status RecordingReader::next(RecordingEvent& event) {
    Status status = kind_ == RecordingKind::Asciicast ? nextAsciicast(event) : nextTtyrec(event);
    if (status != Status::Event) return status;
    // Example: times 1.0 then 0.5 fail with "time 0.5 goes back from 1".
    if (haveTime_ && event.time < lastTime_)
        return fail(event.line, "time " + number(event.time) + " goes back from " + number(lastTime_));
    lastTime_ = event.time;
    haveTime_ = true;
    return status;
}

RecordingReader::Status RecordingReader::nextVersion1(RecordingEvent& event) {
    // line_ is the index of the next "stdout" entry.
    if (line_ >= version1Events_->size()) return Status::End;
    json& e = (*version1Events_)[line_++];
    if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_string())
        return fail(line_, "expected an event [delay, data]");
    double delay = e[0].get<double>();
    if (!std::isfinite(delay) || delay < 0)
        return fail(line_, "the delay " + number(delay) + " is not a time");
    // Delays add up: 0.5 then 0.25 give times 0.5 and 0.75.
    event.time = (haveTime_ ? lastTime_ : 0) + delay;
    event.type = RecordingEvent::Type::Output;
    // The payload moves out of the stored array; each entry is read only once.
    event.data = std::move(e[1].get_ref<std::string&>());
    event.line = line_;
    return Status::Event;
}

RecordingReader::Status RecordingReader::nextAsciicast(RecordingEvent& event) {
    if (version_ == 1) return nextVersion1(event);
    std::string line;
    bool complete = false;
    // Blank lines are skipped, and in version 3 comment lines too.
    do {
        if (!readLine(line, complete)) return Status::End;
        ++line_;
    } while ((complete && blankLine(line)) || (version_ == 3 && !line.empty() && line[0] == '#'));
    if (line.size() > MAX_RECORD_BYTES) return fail(line_, "the line is longer than 64 MiB");
    json e = json::parse(line, nullptr, false);
    if (e.is_discarded()) {
        // Only an unparsable last line without a newline counts as cut off, a warning rather than
        // an error.
        if (!complete) {
            truncation_ = location(line_) + ": the last line is cut off; the recording ends before it";
            return Status::End;
        }
        return fail(line_, "the event is not valid JSON");
    }
    if (!e.is_array() || e.size() != 3) return fail(line_, "expected an event [time, type, data]");
    // Version 3 times each event by the interval since the one before.
    const char* what = version_ == 3 ? "interval" : "time";
    if (!e[0].is_number()) return fail(line_, std::string("the event's ") + what + " is not a number");
    event.time = e[0].get<double>();
    if (!std::isfinite(event.time) || event.time < 0)
        return fail(line_, std::string("the event's ") + what + " " + number(event.time) + " is not a time");
    if (version_ == 3) {
        // Version 3 intervals 0.5 then 0.25 give times 0.5 and 0.75; version 2 times stand as
        // given.
        event.time += haveTime_ ? lastTime_ : 0;
        // A sum of finite intervals can still overflow to infinity.
        if (!std::isfinite(event.time)) return fail(line_, "the recording's time grows past any number");
    }
    if (!e[1].is_string()) return fail(line_, "the event's type is not a string");
    const std::string& type = e[1].get_ref<const std::string&>();
    event.line = line_;
    // Zeroed so only a resize event carries a size.
    event.width = event.height = 0;
    if (!e[2].is_string()) {
        // Known types and unknown ones are both refused here, with different messages.
        if (type == "o" || type == "i" || type == "m" || type == "r" || (version_ == 3 && type == "x"))
            return fail(line_, "the payload of an \"" + type + "\" event is not a string");
        return fail(line_, "unknown event type \"" + type + "\" with a payload that is not a string");
    }
    event.data = std::move(e[2].get_ref<std::string&>());
    if (type == "o") {
        event.type = RecordingEvent::Type::Output;
    } else if (type == "i") {
        event.type = RecordingEvent::Type::Input;
    } else if (type == "m") {
        event.type = RecordingEvent::Type::Marker;
    } else if (type == "r") {
        event.type = RecordingEvent::Type::Resize;
        if (!parseTerminalSize(event.data, event.width, event.height))
            return fail(line_, "a resize needs \"COLUMNSxROWS\", each from 1 to " +
                                   std::to_string(MAX_TERMINAL_SIDE) + ", not \"" + event.data.substr(0, 40) +
                                   "\"");
    } else if (version_ == 3 && type == "x") {
        event.type = RecordingEvent::Type::Exit;
    } else {
        // An unknown type with a string payload is passed on, not refused.
        event.type = RecordingEvent::Type::Unknown;
    }
    return Status::Event;
}

RecordingReader::Status RecordingReader::nextTtyrec(RecordingEvent& event) {
    uint64_t left = source_.remaining();
    if (left == 0) return Status::End;
    ++line_;
    // Taken before the header is read, so a location names the record's first byte.
    recordOffset_ = source_.offset();
    if (left < TTYREC_HEADER_BYTES) {
        truncation_ = location(line_) + ": the last record is cut off; the recording ends before it";
        return Status::End;
    }
    uint8_t head[TTYREC_HEADER_BYTES];
    // A failed read ends the recording without a truncation note.
    if (!source_.read(head, sizeof head)) return Status::End;
    uint32_t sec = littleEndian32(head), usec = littleEndian32(head + 4), length = littleEndian32(head + 8);
    if (usec >= 1000000)
        return fail(line_, "microseconds " + std::to_string(usec) + " are not below 1000000");
    // Checked before the remaining bytes, so an oversized length is an error even in the last
    // record.
    if (length > MAX_RECORD_BYTES) return fail(line_, "the record is longer than 64 MiB");
    if (source_.remaining() < length) {
        truncation_ = location(line_) + ": the last record is cut off; the recording ends before it";
        return Status::End;
    }
    event.data.resize(length);
    if (length && !source_.read(event.data.data(), length)) return Status::End;
    int64_t micros = int64_t(sec) * 1000000 + usec;
    // haveTime_ is false only before next has passed its first event, so times count from the
    // first record: 100 s 500000 µs then 101 s 0 µs give 0 and 0.5.
    if (!haveTime_) firstTtyrecTime_ = double(micros);
    event.time = (double(micros) - firstTtyrecTime_) / 1e6;
    event.type = RecordingEvent::Type::Output;
    event.line = line_;
    return Status::Event;
}

// Consumes the source; an empty source gives false.
bool looksLikeTtyrec(ByteSource& source) {
    uint64_t last = 0;
    bool any = false;
    while (source.remaining() > 0) {
        uint8_t head[TTYREC_HEADER_BYTES];
        if (source.remaining() < sizeof head || !source.read(head, sizeof head)) return false;
        uint32_t usec = littleEndian32(head + 4), length = littleEndian32(head + 8);
        // Seconds times 10^6 fits in 64 bits for any 32-bit seconds value.
        uint64_t time = uint64_t(littleEndian32(head)) * 1000000 + usec;
        // A length that reaches past the end refuses the whole source, so records must end exactly
        // at its end.
        if (usec >= 1000000 || (any && time < last) || length > source.remaining()) return false;
        if (!source.skip(length)) return false;
        last = time;
        any = true;
    }
    return any;
}

std::optional<RecordingKind> recordingKindOf(const std::string& path) {
    Input input;
    std::string why;
    // An unreadable path is judged by its name alone, as empty bytes match no content test.
    if (!readInput(path, input, why)) input.bytes.clear();
    return recordingKindOf(path, input.bytes);
}

bool looksLikeAsciicast(std::string_view head) {
    // An asciicast starts with "{" and names its version in the header; art
    // may start with "{" too, but says nothing of a version.
    head = head.substr(0, RECORDING_LOOK_BYTES);
    // On a view shorter than three bytes the compare cannot match, so nothing is skipped.
    size_t skip = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return skip < head.size() && head[skip] == '{' && head.find("\"version\"") != std::string_view::npos;
}

std::optional<RecordingKind> recordingKindByName(const std::string& name) {
    // Case-insensitive: "DEMO.CAST" gives Asciicast.
    auto endsWith = [&](const char* suffix) {
        size_t n = std::strlen(suffix);
        if (name.size() < n) return false;
        std::string tail = name.substr(name.size() - n);
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return tail == suffix;
    };
    if (endsWith(".ttyrec") || endsWith(".tty")) return RecordingKind::Ttyrec;
    if (endsWith(".cast")) return RecordingKind::Asciicast;
    return std::nullopt;
}

std::optional<RecordingKind> recordingKindOf(const std::string& name, std::string_view bytes) {
    // By content first: a ttyrec before '{', since a ttyrec's first byte may
    // be any byte, '{' too.
    MemorySource source(bytes.data(), bytes.size());
    if (looksLikeTtyrec(source)) return RecordingKind::Ttyrec;
    if (looksLikeAsciicast(bytes)) return RecordingKind::Asciicast;
    return recordingKindByName(name);
}

std::unique_ptr<OwnedFileSource> OwnedFileSource::open(const std::string& path, std::string& why) {
    // new rather than std::make_unique, since the constructor is private.
    std::unique_ptr<OwnedFileSource> source(new OwnedFileSource());
    if (!source->file_.open(path.c_str(), File::Mode::ReadOnly, &why)) return nullptr;
    return source;
}
