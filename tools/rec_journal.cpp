/*
 * CastJournal builds asciicast lines in queue_ and writes them to the file only in flush and
 * close. create opens the file exclusively and queues the header. Each event is one line made by
 * begin and quote, with its time given as the interval since the previous event (last_). held_
 * carries a UTF-8 sequence that was cut short at the end of one output into the next.
 */
#include "tools/rec_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "import/utf8.h"
#include "platform/file.h"

namespace {

// The length a UTF-8 sequence led by `lead` has, or 0 for no lead byte.
size_t sequenceLength(uint8_t lead) {
    // Example: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. Continuation bytes, 0xC0, 0xC1 and
    // anything above 0xF4 give 0.
    return lead >= 0xC2 && lead < 0xE0   ? 2
           : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF5 ? 4
                                         : 0;
}

// How many bytes at the end of `bytes` start a UTF-8 sequence that does not end there.
size_t unfinishedTail(std::string_view bytes) {
    for (size_t back = 1; back <= std::min<size_t>(3, bytes.size()); ++back) {
        uint8_t b = uint8_t(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;
        // Example: for a buffer ending in E2 82, the byte 82 is skipped, and E2 needs 3 bytes > 2,
        // so the tail is 2. For a buffer ending in E2 82 AC, 3 is not > 3, so the tail is 0.
        return sequenceLength(b) > back ? back : 0;
    }
    return 0;
}

} // namespace

CastJournal::~CastJournal() {
    if (fd_ >= 0) ::close(fd_);
}

bool CastJournal::create(const std::string& path, const Header& header, std::string& why) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        why = "cannot create the journal " + path + ": " + errnoReason(errno);
        return false;
    }
    // "version" comes first: readers know an asciicast by its first bytes.
    nlohmann::ordered_json h = {{"version", 3},
                                {"term", {{"cols", header.cols}, {"rows", header.rows}}},
                                {"timestamp", header.timestamp}};
    if (!header.term.empty()) h["term"]["type"] = header.term;
    if (header.idleLimit) h["idle_time_limit"] = *header.idleLimit;
    if (!header.title.empty()) h["title"] = header.title;
    if (!header.command.empty()) h["command"] = header.command;
    // Written as one line. Text in the header that is not valid UTF-8 is replaced instead of
    // making dump throw.
    queue_ = h.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    return true;
}

void CastJournal::begin(int64_t micros, char type) {
    // The interval is clamped to zero, and last_ never goes back. Example: with last_ at 1500000
    // and micros at 2750000, this queues "[1.250000, "o", ".
    int64_t interval = std::max<int64_t>(micros - last_, 0);
    last_ = std::max(last_, micros);
    char text[48];
    std::snprintf(text, sizeof text, "[%lld.%06lld, \"%c\", ", static_cast<long long>(interval / 1000000),
                  static_cast<long long>(interval % 1000000), type);
    queue_ += text;
}

void CastJournal::quote(std::string_view bytes) {
    static const char HEX[] = "0123456789abcdef";
    queue_ += '"';
    for (size_t i = 0; i < bytes.size();) {
        uint8_t b = uint8_t(bytes[i]);
        if (b >= 0x20 && b < 0x80 && b != '"' && b != '\\') {
            size_t run = i;
            while (run < bytes.size() && uint8_t(bytes[run]) >= 0x20 && uint8_t(bytes[run]) < 0x80 &&
                   bytes[run] != '"' && bytes[run] != '\\')
                ++run;
            queue_.append(bytes.substr(i, run - i));
            i = run;
        } else if (b == '"' || b == '\\') {
            queue_ += '\\';
            queue_ += char(b);
            ++i;
        } else if (b < 0x20 || b == 0x7F) {
            queue_ += "\\u00";
            queue_ += HEX[b >> 4];
            queue_ += HEX[b & 15];
            ++i;
        } else {
            size_t start = i;
            // A valid sequence is copied as it is. Otherwise one byte becomes U+FFFD, and the next
            // byte is tried on its own.
            if (nextUtf8(bytes, i)) {
                queue_.append(bytes.substr(start, i - start));
            } else {
                queue_ += "\\ufffd";
                ++i;
            }
        }
    }
    queue_ += "\"]\n";
}

void CastJournal::output(int64_t micros, std::string_view bytes) {
    std::string joined;
    // The held bytes come first, so a sequence split across two reads is joined into one event.
    if (!held_.empty()) {
        joined = held_ + std::string(bytes);
        held_.clear();
        bytes = joined;
    }
    size_t tail = unfinishedTail(bytes);
    std::string_view whole = bytes.substr(0, bytes.size() - tail);
    std::string rest(bytes.substr(bytes.size() - tail));
    // Input that is only a cut-short sequence queues no event; its bytes wait in held_.
    if (!whole.empty()) {
        begin(micros, 'o');
        quote(whole);
    }
    held_ = std::move(rest);
}

void CastJournal::marker(int64_t micros, const std::string& label) {
    begin(micros, 'm');
    quote(label);
}

void CastJournal::exit(int64_t micros, int status) {
    // Held bytes are queued before the exit event, so no output is lost at the end.
    if (!held_.empty()) {
        begin(micros, 'o');
        quote(held_);
        held_.clear();
    }
    begin(micros, 'x');
    quote(std::to_string(status));
}

// Comments carry no time and leave last_ alone, so the next event's interval still counts from the
// previous event.
void CastJournal::comment(const std::string& text) { queue_.append("# ").append(text).append("\n"); }

bool CastJournal::flush(std::string& why) {
    size_t done = 0;
    while (fd_ >= 0 && done < queue_.size()) {
        ssize_t n = ::write(fd_, queue_.data() + done, queue_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = "cannot write the journal: " + errnoReason(n < 0 ? errno : EIO);
            // Only the bytes written so far are dropped; the rest stays queued for a later flush.
            queue_.erase(0, done);
            return false;
        }
        done += size_t(n);
    }
    queue_.clear();
    return true;
}

bool CastJournal::close(std::string& why) {
    bool flushed = flush(why);
    // A close error is reported only when the flush succeeded, so the first failure's reason is
    // kept.
    if (fd_ >= 0 && ::close(fd_) != 0 && flushed) {
        why = "cannot write the journal: " + errnoReason(errno);
        flushed = false;
    }
    // Reset even when close fails, so the destructor does not close the descriptor a second time.
    fd_ = -1;
    return flushed;
}
