/*
 * Runs `cmvtool rec`. recCommand reads the options with readSettings and checks the output paths
 * with refuseOutputs, then creates the journal. Under a SignalGuard and a RawMode it runs a
 * Session, which relays bytes between the command's pseudo-terminal and this terminal and queues
 * output, markers and pause comments in the CastJournal. When the session ends, the journal is
 * closed, read back and made into the movie by makeRecordingMovie. After that it becomes the
 * --cast file or is unlinked. The signal handlers only set stopSignal and childChanged, which
 * Session::run checks after each ppoll, so the SignalGuard must exist before the command starts.
 */
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file.h"
#include "platform/pty.h"
#include "platform/safe_text.h"
#include "tools/commands.h"
#include "tools/make_command.h"
#include "tools/rec_journal.h"

namespace {

const char* const REC_HELP = R"(usage: cmvtool rec [--size COLSxROWS] [--idle-limit SECONDS] [--title TEXT]
                   [--cast FILE] [--overwrite] [--pause-key KEY] [--marker-key KEY]
                   OUT.cmv [-- COMMAND [ARG...]]

Records COMMAND (default: $SHELL, else /bin/sh) into the movie OUT. COMMAND
runs on a new terminal of COLS x ROWS (default 80 x 25) whose size never
changes; keys typed go to it, and its output shows here as it comes. It sees
CELLCINE_REC=1 and this terminal's TERM. When COMMAND ends, OUT is made as
'cmvtool make' makes a recording (warnings alike), and rec exits with
COMMAND's exit status. String table 1 gets title=, date=, command=, exit=
and a marker= entry for each marker.

  --size COLSxROWS     the recorded terminal's size, each from 1 to 1000; the
                       movie keeps its top-left 80 x 25
  --idle-limit SECONDS shorten every span in which nothing is written to SECONDS
  --title TEXT         the movie's title
  --cast FILE          keep the session as the asciicast FILE too
  --overwrite          replace OUT (and FILE) when they exist
  --pause-key KEY      pause and resume (default Ctrl+\): while paused,
                       COMMAND runs and shows here, but neither its screens
                       nor the time go into the movie; on resuming the movie
                       goes on from the screen COMMAND left
  --marker-key KEY     add a marker "marker N" (default Ctrl+])
                       KEY is ctrl+X (also C-X or ^X) for X a letter or one of
                       @ [ \ ] ^ _, or "none"; neither key reaches COMMAND.

While it records, rec appends the session to the journal OUT.journal.cast (an
asciicast, written at least once a second), removed once OUT is written. On a
hang-up, SIGTERM or SIGINT, or when this terminal goes away, rec ends COMMAND
and writes OUT from what it has. After rec was killed outright, make the
movie from the journal: cmvtool make -o OUT OUT.journal.cast
exit status: COMMAND's (127: it could not be run); 2 a usage error, or a
terminal or file rec could not make or write
)";

constexpr int DEFAULT_PAUSE_KEY = 0x1C;  // Ctrl+\ .
constexpr int DEFAULT_MARKER_KEY = 0x1D; // Ctrl+]
constexpr int NO_KEY = -1;
// How long a journal event may wait before it is written.
constexpr int64_t JOURNAL_FLUSH_MICROS = 500000;
// 256 KiB: a queue this large is written at once, before its deadline comes.
constexpr size_t JOURNAL_FLUSH_BYTES = 256 << 10;
// How long an ended command gets to go after its hang-up, before it is killed.
constexpr int64_t HANGUP_GRACE_MICROS = 2000000;

// Written only by the handlers below and read by Session's loop; stopSignal keeps the first stop
// signal, so a later one does not change the reason reported.
volatile sig_atomic_t stopSignal = 0;
// Set on SIGCHLD and cleared just before the waitpid it triggers, so a change that comes after the
// waitpid raises it again.
volatile sig_atomic_t childChanged = 0;

extern "C" void onStop(int sig) {
    if (!stopSignal) stopSignal = sig;
}
extern "C" void onChild(int) { childChanged = 1; }

// A monotonic clock, so changes to the wall clock do not move the recording's time.
int64_t nowMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The control byte KEY names, NO_KEY for "none", or nothing when KEY is not one.
std::optional<int> parseKey(const std::string& text) {
    // The prefix is matched on a lowercased copy, but the key itself is taken from `text`; both
    // have the same length, so the offsets agree.
    if (text == "none") return NO_KEY;
    std::string lower;
    for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
    std::string rest;
    if (lower.rfind("ctrl+", 0) == 0 || lower.rfind("ctrl-", 0) == 0)
        rest = text.substr(5);
    else if (lower.rfind("c-", 0) == 0)
        rest = text.substr(2);
    else if (lower.rfind("^", 0) == 0)
        rest = text.substr(1);
    else
        return std::nullopt;
    if (rest.size() != 1) return std::nullopt;
    int c = std::toupper(static_cast<unsigned char>(rest[0]));
    // Only '@' through '_' are allowed, which maps to control bytes 0 to 31. Example: "C-]" gives
    // ']' (0x5D) - '@' (0x40) = 0x1D, and "ctrl+a" gives 'A' - '@' = 1.
    if (c < '@' || c > '_') return std::nullopt;
    return c - '@';
}

// "Ctrl+X" for the control byte `key`.
std::string keyName(int key) {
    std::string name = "Ctrl+";
    // This is parseKey in reverse: 0x1C gives '@' + 28 = '\\', so the name is "Ctrl+\".
    name += char('@' + key);
    return name;
}

// `words` as one line a shell would read back: words with anything but
// letters, digits and -_./=:,+@% are single-quoted.
std::string commandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        // An empty word is not plain, so it comes out as '' and still counts as a word.
        bool plain =
            !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                    "0123456789-_./=:,+@%") == std::string::npos;
        if (plain) {
            line += word;
            continue;
        }
        line += '\'';
        // Each quote inside the word closes the quoting, adds an escaped quote and opens it again.
        // Example: it's becomes 'it'\''s'.
        for (char c : word) line.append(c == '\'' ? "'\\''" : std::string(1, c));
        line += '\'';
    }
    return line;
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link at the path still counts as
    // existing and is not replaced unasked.
    return ::lstat(path.c_str(), &st) == 0;
}

// Writes all of `bytes` to `fd`; false when it cannot.
bool writeAll(int fd, const char* bytes, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        // A non-blocking descriptor that is full is waited on for at most 100 ms, and then the
        // write is tried again.
        if (w < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (w <= 0) return false;
        bytes += w;
        n -= size_t(w);
    }
    return true;
}

// The signals rec handles itself, from before the command starts until the
// movie is written: blocked but while it waits, so that none is missed.
struct SignalGuard {
    // `before` is the signal mask from before rec started; ppoll installs it while it waits, which
    // is the only time these signals get through.
    sigset_t blocked{}, before{};
    struct sigaction saved[5] = {};
    static constexpr int SIGNALS[5] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGCHLD};
    struct sigaction savedPipe {};

    SignalGuard() {
        stopSignal = 0;
        childChanged = 0;
        sigemptyset(&blocked);
        for (int sig : SIGNALS) sigaddset(&blocked, sig);
        // The signals are blocked before their handlers go in, so none can come in between and be
        // handled the old way.
        sigprocmask(SIG_BLOCK, &blocked, &before);
        for (int i = 0; i < 5; ++i) {
            struct sigaction sa {};
            // SIGQUIT also goes to onStop. With no SA_RESTART in sa_flags, a handled signal makes
            // ppoll return EINTR.
            sa.sa_handler = SIGNALS[i] == SIGCHLD ? onChild : onStop;
            sigemptyset(&sa.sa_mask);
            sigaction(SIGNALS[i], &sa, &saved[i]);
        }
        // A terminal that went away is seen in a failed write, not a signal.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // With SIGPIPE ignored, a write to a closed output fails with EPIPE, and writeAll returns
        // false.
        sigaction(SIGPIPE, &ignore, &savedPipe);
    }
    // Signals that came meanwhile reach rec's handlers before the old ones are back.
    ~SignalGuard() {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        for (int i = 0; i < 5; ++i) sigaction(SIGNALS[i], &saved[i], nullptr);
        sigaction(SIGPIPE, &savedPipe, nullptr);
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;
};

// Why a recording ended before its command did.
std::string stopReason(int sig, bool terminalGone) {
    if (terminalGone) return "the terminal went away";
    if (sig == SIGHUP) return "hang-up (SIGHUP)";
    if (sig == SIGTERM) return "SIGTERM";
    if (sig == SIGINT) return "SIGINT";
    return "SIGQUIT";
}

// `journal` is always `output` followed by ".journal.cast"; an empty `cast` means no --cast.
// `command` is left empty when no "--" was given, and readSettings then fills it with the shell.
struct RecSettings {
    int cols = 80, rows = 25;
    std::optional<double> idleLimit;
    std::string title, cast, output, journal;
    bool overwrite = false;
    int pauseKey = DEFAULT_PAUSE_KEY, markerKey = DEFAULT_MARKER_KEY;
    std::vector<std::string> command;
};

// One recording session: the command on its terminal, the user's terminal
// and the journal, until the command ends or the recording is stopped.
class Session {
  public:
    // Keeps references only: `settings` and `journal` must outlive the session.
    Session(const RecSettings& settings, CastJournal& journal) : settings_(settings), journal_(journal) {}

    // Runs the command to its end, or until a stop; returns its exit status,
    // or -1 with `why` when it could not be started.
    int run(RawMode& raw, const SignalGuard& signals, std::string& why) {
        // This variable is added to the command's environment.
        std::vector<std::pair<std::string, std::string>> env = {{"CELLCINE_REC", "1"}};
        PtyChild child;
        // When raw mode is on, the modes this terminal had before it are handed to startInPty.
        if (!startInPty(settings_.command, env, settings_.cols, settings_.rows,
                        raw.active() ? &raw.saved() : nullptr, child, why))
            return -1;
        start_ = nowMicros();
        stdinTerminal_ = isatty(STDIN_FILENO);
        int waitStatus = 0;
        bool reaped = false, masterOpen = true;
        std::string toChild;
        // Static, to keep 64 KiB off the stack. It is shared by readCommand and readKeys, and each
        // one is done with it before the other starts.
        static char buffer[1 << 16];
        // Each turn checks the child, waits in ppoll, reads the command's output and the keys,
        // sends keys on, and writes the journal if it is due.
        while (!stopSignal && !terminalGone_ && !journalFailed_) {
            // SIGCHLD, which comes only while rec waits, says when to look.
            if (childChanged && !reaped) {
                childChanged = 0;
                reaped = waitpid(child.pid, &waitStatus, WNOHANG) == child.pid;
            }
            if (reaped || !masterOpen) break;
            // POLLOUT is asked for only while keys wait to be sent. Once standard input has ended,
            // its slot holds -1, and ppoll ignores it.
            pollfd fds[2] = {{child.master, short(POLLIN | (toChild.empty() ? 0 : POLLOUT)), 0},
                             {stdinOpen_ ? STDIN_FILENO : -1, POLLIN, 0}};
            // While events are queued, the wait ends when the journal is due. Example: 300000 µs
            // before flushDue_, the timeout is 0 s + 300000000 ns. With nothing queued, the wait
            // is one second.
            int64_t wait = journal_.pending() ? std::max<int64_t>(0, flushDue_ - nowMicros()) : 1000000;
            timespec timeout{time_t(wait / 1000000), long(wait % 1000000) * 1000};
            // Signals are unblocked only during this call, so a handler always runs here, and its
            // flag is seen on the next check of the loop.
            int ready = ppoll(fds, 2, &timeout, &signals.before);
            // EINTR is what a handled signal produces; the loop condition then decides whether to
            // go on.
            if (ready < 0 && errno != EINTR) break;
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                masterOpen = readCommand(child.master, buffer, sizeof buffer);
            if (ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
                readKeys(buffer, sizeof buffer, toChild);
            if (!toChild.empty() && masterOpen) {
                // A partial write leaves the rest of `toChild` for a later turn. A failed write
                // leaves all of it.
                ssize_t n = ::write(child.master, toChild.data(), toChild.size());
                if (n > 0) toChild.erase(0, size_t(n));
            }
            flushJournal(false);
        }
        if (!reaped && masterOpen && !stopSignal && !terminalGone_ && !journalFailed_) {
            // The command ended, or closed its terminal: what it wrote last is read, then its status.
            while (readCommand(child.master, buffer, sizeof buffer) && lastRead_ > 0) {
            }
        }
        // An exit that was already reaped is never a stop, even if a signal came at the same time.
        stopped_ = !reaped && (stopSignal || terminalGone_ || journalFailed_);
        if (stopped_) {
            // Ending the session's leader and its group, as a terminal's hang-up does.
            ::kill(-child.pid, SIGHUP);
            ::kill(-child.pid, SIGCONT);
            ::close(child.master);
            child.master = -1;
            // Checks every 10 ms for up to 2 s (HANGUP_GRACE_MICROS) before killing the command.
            int64_t deadline = nowMicros() + HANGUP_GRACE_MICROS;
            while (!reaped && nowMicros() < deadline) {
                if (waitpid(child.pid, &waitStatus, WNOHANG) == child.pid)
                    reaped = true;
                else
                    ::usleep(10000);
            }
            if (!reaped) {
                ::kill(-child.pid, SIGKILL);
                ::kill(child.pid, SIGKILL);
            }
        } else if (!reaped) {
            // The command ended on its own, so this waits for it, retrying when a signal
            // interrupts the wait.
            while (waitpid(child.pid, &waitStatus, 0) < 0 && errno == EINTR) {
            }
            reaped = true;
        }
        // After SIGKILL, this blocking wait reaps the command, so no zombie is left behind.
        if (!reaped)
            while (waitpid(child.pid, &waitStatus, 0) < 0 && errno == EINTR) {
            }
        if (child.master >= 0) ::close(child.master);
        int status = shellStatus(waitStatus);
        // The exit event goes into the journal last, at the recording's time of the end.
        journal_.exit(recordingTime(), status);
        return status;
    }

    // Whether the recording was stopped before its command ended, and why.
    bool stopped() const { return stopped_; }
    std::string stopWhy() const {
        return journalFailed_ ? journalWhy_ : stopReason(stopSignal, terminalGone_);
    }

  private:
    // Microseconds of the recording so far: time paused is left out, and
    // while paused the time stands still.
    int64_t recordingTime() const { return (paused_ ? pausedAt_ : nowMicros()) - start_ - pausedTotal_; }

    // Reads the command's output once: shows it and journals it. False
    // once the terminal is closed on the command's side.
    bool readCommand(int master, char* buffer, size_t size) {
        lastRead_ = 0;
        ssize_t n = ::read(master, buffer, size);
        // An interrupted or empty read is not an end; lastRead_ stays 0, so the caller can tell
        // that nothing came.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
        if (n <= 0) return false;
        lastRead_ = size_t(n);
        // The time is taken before the bytes are shown, so a slow display does not delay the
        // event.
        int64_t when = recordingTime();
        // A failed display write ends the recording only when standard input is a terminal.
        // Otherwise, the output is dropped and recording goes on.
        if (!writeAll(STDOUT_FILENO, buffer, size_t(n)) && stdinTerminal_) terminalGone_ = true;
        // Called before the event is queued, so the deadline is set by the first event since the
        // last write.
        noteQueued();
        journal_.output(when, std::string_view(buffer, size_t(n)));
        return true;
    }

    // Reads keys: the pause and marker keys act, all others go to the command.
    void readKeys(char* buffer, size_t size, std::string& toChild) {
        ssize_t n = ::read(STDIN_FILENO, buffer, size);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            // A terminal that reads nothing more is gone; other input has merely ended.
            if (stdinTerminal_) terminalGone_ = true;
            stdinOpen_ = false;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            int c = static_cast<unsigned char>(buffer[i]);
            if (c == settings_.pauseKey) {
                // The pause key is never sent to the command. Keys typed while paused still reach
                // the command.
                noteQueued();
                if (paused_) {
                    pausedTotal_ += nowMicros() - pausedAt_;
                    paused_ = false;
                    journal_.comment("resumed");
                } else {
                    pausedAt_ = nowMicros();
                    paused_ = true;
                    // Output while paused is still journaled, but at the frozen time, so it takes
                    // no time in the movie.
                    journal_.comment("paused: the output up to \"resumed\" shows no time");
                }
            } else if (c == settings_.markerKey) {
                noteQueued();
                // Markers are numbered from 1, in the order they are added.
                journal_.marker(recordingTime(), "marker " + std::to_string(++markers_));
            } else {
                toChild += char(c);
            }
        }
    }

    // Notes that the journal is about to get an event, for when it is due to be written.
    void noteQueued() {
        // Only the first queued event sets the deadline, so an event waits at most
        // JOURNAL_FLUSH_MICROS.
        if (!journal_.pending()) flushDue_ = nowMicros() + JOURNAL_FLUSH_MICROS;
    }

    void flushJournal(bool now) {
        if (!journal_.pending()) return;
        // Unless `now` is set, the journal is written only once its deadline has passed or the
        // queue has reached JOURNAL_FLUSH_BYTES.
        if (!now && nowMicros() < flushDue_ && journal_.pending() < JOURNAL_FLUSH_BYTES) return;
        // A failed write ends the loop in run, and stopWhy then reports journalWhy_.
        if (!journal_.flush(journalWhy_)) journalFailed_ = true;
    }

    const RecSettings& settings_;
    CastJournal& journal_;
    // All times are in microseconds of nowMicros. pausedTotal_ sums the time of finished pauses;
    // flushDue_ is when the queued events must be written.
    int64_t start_ = 0, pausedAt_ = 0, pausedTotal_ = 0, flushDue_ = 0;
    bool paused_ = false, stdinOpen_ = true, stdinTerminal_ = false, terminalGone_ = false;
    bool journalFailed_ = false, stopped_ = false;
    size_t lastRead_ = 0;
    int markers_ = 0;
    std::string journalWhy_;
};

// Reads the options into `s`; returns EXIT_OK, or the usage error reported.
int readSettings(const std::vector<std::string>& args, RecSettings& s, bool& help, std::ostream& err) {
    static const std::vector<OptionSpec> options = {
        {0, "size", OptionSpec::Value::Required},       {0, "idle-limit", OptionSpec::Value::Required},
        {0, "title", OptionSpec::Value::Required},      {0, "cast", OptionSpec::Value::Required},
        {0, "overwrite", OptionSpec::Value::None},      {0, "pause-key", OptionSpec::Value::Required},
        {0, "marker-key", OptionSpec::Value::Required},
    };
    // The command's own words come after "--" and are never read as rec's options.
    std::vector<std::string> own = args;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--") continue;
        bool isValue = false;
        // A "--" right after an option that takes a value, written without '=', is that option's
        // value. Example: in rec --title -- out.cmv -- ls, the first "--" is the title, and the
        // search goes on to the second.
        if (i > 0 && args[i - 1].rfind("--", 0) == 0 && args[i - 1].find('=') == std::string::npos)
            for (const OptionSpec& spec : options)
                isValue = isValue ||
                          (args[i - 1] == "--" + spec.longName && spec.value == OptionSpec::Value::Required);
        if (isValue) continue;
        // Everything from "--" on is left out of option parsing, so the command's own options
        // never reach parseArgs.
        own.assign(args.begin(), args.begin() + long(i));
        s.command.assign(args.begin() + long(i) + 1, args.end());
        if (s.command.empty()) return usageError("rec", "expected a command after --", err);
        break;
    }
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(own, options, parsed, why)) return usageError("rec", why, err);
    help = parsed.help;
    if (help) return EXIT_OK;
    for (const GivenOption& o : parsed.options) {
        if (o.name == "size") {
            if (!parseTerminalSize(o.value, s.cols, s.rows))
                return usageError("rec", "--size takes COLSxROWS, each from 1 to 1000", err);
        } else if (o.name == "idle-limit") {
            char* end = nullptr;
            double v = std::strtod(o.value.c_str(), &end);
            // The whole text must be a number. Because the test is negated, a NaN fails it too,
            // since both comparisons are false for NaN.
            if (o.value.empty() || *end || !(v > 0 && v < 1e9))
                return usageError("rec", "--idle-limit takes a positive number of seconds", err);
            s.idleLimit = v;
        } else if (o.name == "title") {
            s.title = o.value;
        } else if (o.name == "cast") {
            s.cast = o.value;
        } else if (o.name == "overwrite") {
            s.overwrite = true;
        } else {
            std::optional<int> key = parseKey(o.value);
            if (!key) return usageError("rec", "--" + o.name + " takes ctrl+X, C-X or ^X, or none", err);
            (o.name == "pause-key" ? s.pauseKey : s.markerKey) = *key;
        }
    }
    // Both keys may be "none"; only two real keys that are the same are refused.
    if (s.pauseKey != NO_KEY && s.pauseKey == s.markerKey)
        return usageError("rec", "the pause key and the marker key must differ", err);
    if (parsed.operands.size() != 1)
        return usageError("rec",
                          parsed.operands.empty() ? "say where to write the movie: OUT.cmv"
                                                  : "give the command after --, as in: rec OUT.cmv -- ls",
                          err);
    s.output = parsed.operands[0];
    if (s.output == "-") return usageError("rec", "the movie cannot go to standard output", err);
    s.journal = s.output + ".journal.cast";
    if (s.command.empty()) {
        // An unset or empty SHELL falls back to /bin/sh.
        const char* shell = std::getenv("SHELL");
        s.command = {shell && *shell ? shell : "/bin/sh"};
    }
    return EXIT_OK;
}

// Refuses outputs that would replace a file unasked, and a journal left by
// an earlier recording. Returns EXIT_OK, or the error reported.
int refuseOutputs(const RecSettings& s, std::ostream& err) {
    // Existing files are refused only without --overwrite; an empty cast path (no --cast) is
    // skipped.
    for (const std::string& path : {s.output, s.cast}) {
        if (path.empty() || !exists(path) || s.overwrite) continue;
        err << "cmvtool rec: " << safeText(path) << " exists; give --overwrite to replace it\n";
        return EXIT_USAGE;
    }
    if (!s.cast.empty() && s.cast == s.output) {
        err << "cmvtool rec: --cast names the movie itself\n";
        return EXIT_USAGE;
    }
    // A leftover journal is refused even with --overwrite, because it may be the only copy of a
    // recording that was killed.
    if (exists(s.journal)) {
        err << "cmvtool rec: " << safeText(s.journal)
            << " is the journal of a recording that did not end; make it "
            << "into a movie with 'cmvtool make -o MOVIE " << safeText(s.journal) << "', or remove it\n";
        return EXIT_USAGE;
    }
    return EXIT_OK;
}

} // namespace

int recCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    RecSettings s;
    bool help = false;
    // A nonzero status is the usage error, already reported.
    if (int status = readSettings(args, s, help, err)) return status;
    if (help) return out << REC_HELP, EXIT_OK;
    if (int status = refuseOutputs(s, err)) return status;

    CastJournal journal;
    CastJournal::Header header;
    header.cols = s.cols;
    header.rows = s.rows;
    if (const char* term = std::getenv("TERM")) header.term = term;
    header.title = s.title;
    header.command = commandLine(s.command);
    // Wall-clock Unix seconds for the header; the events themselves use the monotonic clock.
    header.timestamp = int64_t(std::time(nullptr));
    header.idleLimit = s.idleLimit;
    std::string why;
    // The journal is created exclusively, so two recordings into the same OUT cannot share it.
    if (!journal.create(s.journal, header, why)) {
        err << "cmvtool rec: " << safeText(why) << "\n";
        return EXIT_USAGE;
    }
    int userCols = 0, userRows = 0;
    // Only a warning: the movie keeps the recorded size whatever this terminal shows.
    if (terminalSize(STDOUT_FILENO, userCols, userRows) && (userCols < s.cols || userRows < s.rows))
        err << "cmvtool rec: this terminal is " << userCols << " x " << userRows << ", smaller than the "
            << s.cols << " x " << s.rows << " being recorded: the movie holds the whole screen, this "
            << "terminal shows it cut\n";
    std::string keys;
    if (s.pauseKey != NO_KEY) keys += keyName(s.pauseKey) + " pauses and resumes, ";
    if (s.markerKey != NO_KEY) keys += keyName(s.markerKey) + " adds a marker, ";
    err << "cmvtool rec: recording " << safeText(header.command) << " on " << s.cols << " x " << s.rows
        << " into " << safeText(s.output) << "; " << keys << "the recording ends when the command does\n";
    err.flush();

    Session session(s, journal);
    // Built after the journal exists and before raw mode and the command start; it outlives both,
    // so a stop signal is still caught while the movie is made.
    SignalGuard signals;
    int status;
    try {
        // Scoped to the try block, so this terminal's modes are restored before any message below
        // is printed.
        RawMode raw(STDIN_FILENO);
        status = session.run(raw, signals, why);
    } catch (const std::exception& e) {
        // The terminal's modes are back by now; the journal keeps what was recorded.
        std::string ignored;
        // The close error is ignored here: the message below already reports the failure.
        journal.close(ignored);
        err << "cmvtool rec: the recording failed: " << safeText(e.what()) << "; the journal "
            << safeText(s.journal) << " keeps it: 'cmvtool make -o " << safeText(s.output) << " "
            << safeText(s.journal) << "' makes the movie from it\n";
        return EXIT_USAGE;
    }
    std::string closeWhy;
    bool journalWhole = journal.close(closeWhy);
    // The command never ran, so its journal, which holds only the header, is removed.
    if (status < 0) {
        ::unlink(s.journal.c_str());
        err << "cmvtool rec: " << safeText(why) << "\n";
        return EXIT_USAGE;
    }
    if (session.stopped())
        err << "cmvtool rec: " << safeText(session.stopWhy())
            << ": the recording ends here; the command was ended\n";
    else if (!journalWhole)
        err << "cmvtool rec: " << safeText(closeWhy) << "\n";

    // The movie is made from the journal, as `cmvtool make` would make it.
    auto keepJournal = [&] {
        err << "cmvtool rec: the journal " << safeText(s.journal) << " keeps the recording: 'cmvtool make -o "
            << safeText(s.output) << " " << safeText(s.journal) << "' makes the movie from it\n";
    };
    // Checked again because OUT could have been created while the recording ran.
    if (!s.overwrite && exists(s.output)) {
        err << "cmvtool rec: " << safeText(s.output) << " appeared while recording; it is left as it is\n";
        keepJournal();
        return EXIT_USAGE;
    }
    // The movie is made from the bytes on disk, and the journal that was written to disk is the
    // only record of the session.
    Input input;
    if (!readInput(s.journal, input, why)) {
        err << "cmvtool rec: cannot read the journal " << safeText(s.journal) << ": " << safeText(why)
            << "\n";
        return EXIT_USAGE;
    }
    int made =
        makeRecordingMovie("rec", input, RecordingKind::Asciicast, RecordingOptions{}, s.output, out, err);
    if (made != EXIT_OK) {
        keepJournal();
        return made;
    }
    // A --cast file on another file system gets a copy, written as OUT was.
    if (!s.cast.empty() && ::rename(s.journal.c_str(), s.cast.c_str()) != 0) {
        int renameError = errno;
        why = errnoReason(renameError);
        // A rename across file systems fails with EXDEV; only then is the journal copied, using
        // the bytes already read into `input`.
        if (renameError != EXDEV || !writeFileAtomically(s.cast, input.bytes, &why)) {
            err << "cmvtool rec: cannot keep the journal as " << safeText(s.cast) << ": " << safeText(why)
                << "; it stays as " << safeText(s.journal) << "\n";
            return EXIT_USAGE;
        }
    }
    ::unlink(s.journal.c_str());
    err << "cmvtool rec: wrote " << safeText(s.output) << (s.cast.empty() ? "" : " and " + safeText(s.cast))
        << "\n";
    // Once the movie is written, rec exits with the command's own status.
    return status;
}
