// The journal of a recording in progress: an asciicast version 3 file
// appended to as the session goes, so that a recorder killed outright leaves
// a recording that `cmvtool make` turns into the movie it would have written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CastJournal {
  public:
    struct Header {
        int cols = 80, rows = 25;
        std::string term, title, command;
        int64_t timestamp = 0;           // Unix seconds
        std::optional<double> idleLimit; // "idle_time_limit", seconds
    };

    CastJournal() = default;
    CastJournal(const CastJournal&) = delete;
    CastJournal& operator=(const CastJournal&) = delete;
    ~CastJournal();

    // Creates `path`, which must not exist yet, and queues the header. On
    // failure sets `why`.
    bool create(const std::string& path, const Header& header, std::string& why);
    // Events, at `micros` microseconds of the recording's time, which never
    // goes back. Output bytes are JSON text: a UTF-8 sequence cut short at
    // the end waits for the next output, and bytes that are not UTF-8 become
    // U+FFFD, as a terminal shows them.
    void output(int64_t micros, std::string_view bytes);
    void marker(int64_t micros, const std::string& label);
    void exit(int64_t micros, int status);
    // A comment line ("# TEXT"), which readers skip.
    void comment(const std::string& text);
    // Bytes queued and not yet written.
    size_t pending() const { return queue_.size(); }
    // Writes what is queued to the file; false, with `why`, on a failed write.
    bool flush(std::string& why);
    // Flushes, and closes the file.
    bool close(std::string& why);

  private:
    // Queues "[INTERVAL, TYPE, " for an event at `micros`.
    void begin(int64_t micros, char type);
    // Queues `bytes` as a JSON string.
    void quote(std::string_view bytes);

    int fd_ = -1;
    std::string queue_;
    std::string held_; // the start of a UTF-8 sequence that the next output finishes
    int64_t last_ = 0;
};
