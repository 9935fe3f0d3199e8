#include "viewer/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "movie/movie.h"
#include "platform/file.h"
#include "version.h"
#include "viewer/name.h"

namespace {

const char* const HELP_TEXT = R"(usage: cellcine [OPTIONS] [FILE]

Shows the character-cell movie FILE (.cmv) full screen, on its first frame.
When FILE does not exist and has no extension, FILE.cmv is opened instead.

options:
  -p, --play       play FILE's timeline at once and end when it is over;
                   standard input need not be a terminal
  --speed X        play at X times the normal speed (1/8 to 16, e.g. 2, 0.5)
  --start T        start playing at tick T (10 ms each), or at T seconds
                   when T ends in "s" (2.5s)
  --loop           play the timeline again and again, until ESC or q
  -h, --help       show this help and end
  -V, --version    show the version and end

keys:
  ] [  or  -> <-   next / previous frame
  Home End         first / last frame
  g                load a movie: type its name, then Enter (ESC cancels)
  p                play the timeline; Enter, space, ESC or q skips to its end
  Up Down PgUp PgDn, Shift+-> Shift+<-
                   move the view when the terminal is smaller than 80 x 25
  ESC  or  q       quit

keys while playing:
  p                pause / resume
  . ,              while paused: next / previous change of screen
  -> <-            5 seconds forward / back
  0 ... 9          jump to 0 %, 10 %, ... 90 % of the timeline
  Home             back to the start
  + - =            double / halve / normal speed

exit status: 0 success, 1 FILE cannot be loaded or no usable terminal,
2 a bad command line
)";

// A usage error with its message.
CommandLine usage(std::string message) {
    CommandLine line;
    line.action = CommandLine::Action::Usage;
    line.error = std::move(message);
    return line;
}

// True when the last component of `name` has a "." after its first character.
bool hasExtension(const std::string& name) {
    size_t start = name.find_last_of('/');
    start = start == std::string::npos ? 0 : start + 1;
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && dot > start;
}

// Writes `text` to `out` and reports whether it reached it.
bool writeAll(FILE* out, const std::string& text) {
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fflush(out) == 0 && written;
}

// The value of long option `name` in `args[i]`: after "=" in the same
// argument, or the next argument (then consumed). False when there is none.
bool optionValue(const std::vector<std::string>& args, size_t& i, const std::string& name,
                 std::string& value) {
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) return false;
    value = args[++i];
    return true;
}

// A decimal number with at most `maxDecimals` digits after its point, as a
// whole number of 10^-maxDecimals; false for anything else or above `limit`
// in those units.
bool parseFixed(const std::string& text, int maxDecimals, int64_t limit, int64_t& scaled) {
    int64_t whole = 0, fraction = 0;
    int decimals = -1; // -1: no point yet
    bool digits = false;
    for (char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        digits = true;
        if (decimals >= 0) {
            if (++decimals > maxDecimals) return false;
            fraction = fraction * 10 + (c - '0');
        } else {
            whole = whole * 10 + (c - '0');
            if (whole > limit) return false;
        }
    }
    if (!digits) return false;
    for (int d = std::max(decimals, 0); d < maxDecimals; ++d) fraction *= 10;
    int64_t scale = 1;
    for (int d = 0; d < maxDecimals; ++d) scale *= 10;
    scaled = whole * scale + fraction;
    return scaled <= limit;
}

} // namespace

bool parseSpeed(const std::string& text, double& speed) {
    // Thousandths: 1/8 is exactly 0.125.
    int64_t milli = 0;
    if (!parseFixed(text, 3, int64_t(MAX_SPEED * 1000), milli) || milli < int64_t(MIN_SPEED * 1000))
        return false;
    speed = double(milli) / 1000;
    return true;
}

bool parseStartTick(const std::string& text, int64_t& tick) {
    if (!text.empty() && text.back() == 's')
        return parseFixed(text.substr(0, text.size() - 1), 2, INT32_MAX, tick);
    return parseFixed(text, 0, INT32_MAX, tick);
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false;
    bool fileGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (fileGiven) return usage("one movie at a time: unexpected '" + arg + "'");
            if (arg.empty()) return usage("the movie's name is empty");
            line.file = arg;
            fileGiven = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            std::string value;
            auto takes = [&](const char* name) {
                std::string n = name;
                return arg == n || arg.compare(0, n.size() + 1, n + "=") == 0;
            };
            if (arg == "--play")
                line.play = true;
            else if (arg == "--loop")
                line.playback.loop = true;
            else if (takes("--speed")) {
                if (!optionValue(args, i, "--speed", value)) return usage("--speed needs a value");
                if (!parseSpeed(value, line.playback.speed))
                    return usage("--speed '" + value + "' is not a speed from 1/8 (0.125) to 16");
            } else if (takes("--start")) {
                if (!optionValue(args, i, "--start", value)) return usage("--start needs a value");
                if (!parseStartTick(value, line.playback.startTick))
                    return usage("--start '" + value + "' is not a tick or a time in seconds (2.5s)");
            } else if (arg == "--help")
                line.action = CommandLine::Action::Help;
            else if (arg == "--version")
                line.action = CommandLine::Action::Version;
            else
                return usage("unknown option '" + arg + "'");
        } else {
            for (size_t i = 1; i < arg.size() && line.action == CommandLine::Action::View; ++i) {
                char c = arg[i];
                if (c == 'p')
                    line.play = true;
                else if (c == 'h')
                    line.action = CommandLine::Action::Help;
                else if (c == 'V')
                    line.action = CommandLine::Action::Version;
                else
                    return usage(std::string("unknown option '-") + c + "'");
            }
        }
        if (line.action != CommandLine::Action::View) return line;
    }
    if (line.play && !fileGiven) return usage("--play needs a movie FILE");
    return line;
}

const char* helpText() { return HELP_TEXT; }

std::string versionLine() { return std::string("cellcine ") + CELLCINE_VERSION + "\n"; }

bool loadMovieArgument(Movie& target, const std::string& name, std::string& message) {
    std::string why;
    if (target.load(name.c_str(), &why)) return true;
    // Only a missing file gets a second try: a file that exists but is
    // unreadable or malformed is the one the user meant.
    if (why == errnoReason(ENOENT) && !hasExtension(name)) {
        std::string completed = name + MOVIE_EXTENSION;
        std::string completedWhy;
        if (target.load(completed.c_str(), &completedWhy)) return true;
        if (completedWhy != why) {
            message = completed + ": " + completedWhy;
            return false;
        }
    }
    message = name + ": " + why;
    return false;
}

std::string refusalFor(const Surroundings& s, bool play) {
    if (!s.stdoutIsTerminal) return "standard output is not a terminal";
    if (!s.stdinIsTerminal && !play) return "standard input is not a terminal (only --play runs without one)";
    return s.terminalProblem;
}

ViewerStart prepareViewer(const std::vector<std::string>& args, Movie& target,
                          const std::function<Surroundings()>& probe, FILE* out, FILE* err) {
    ViewerStart start;
    CommandLine line = parseCommandLine(args);
    switch (line.action) {
    case CommandLine::Action::Usage:
        std::fprintf(err, "cellcine: %s\nTry 'cellcine --help'.\n", line.error.c_str());
        start.exitStatus = VIEWER_EXIT_USAGE;
        return start;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version: {
        std::string text = line.action == CommandLine::Action::Help ? helpText() : versionLine();
        start.exitStatus = VIEWER_EXIT_OK;
        if (!writeAll(out, text)) {
            std::fprintf(err, "cellcine: cannot write to standard output: %s\n", errnoReason(errno).c_str());
            start.exitStatus = VIEWER_EXIT_USAGE;
        }
        return start;
    }
    case CommandLine::Action::View: break;
    }

    std::string message;
    if (!line.file.empty() && !loadMovieArgument(target, line.file, message)) {
        std::fprintf(err, "cellcine: %s\n", message.c_str());
        start.exitStatus = VIEWER_EXIT_FAILED;
        return start;
    }
    Surroundings s = probe();
    std::string refusal = refusalFor(s, line.play);
    if (!refusal.empty()) {
        std::fprintf(err, "cellcine: %s\n", refusal.c_str());
        start.exitStatus = VIEWER_EXIT_FAILED;
        return start;
    }
    start.play = line.play;
    start.playback = line.playback;
    start.keyboard = s.stdinIsTerminal;
    return start;
}
