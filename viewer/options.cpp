#include "viewer/options.h"

#include <cerrno>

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
  -h, --help       show this help and end
  -V, --version    show the version and end

keys:
  ] [  or  -> <-   next / previous frame
  Home End         first / last frame
  g                load a movie: type its name, then Enter (ESC cancels)
  p                play the timeline; Enter, space, ESC or q skips to its end
  ESC  or  q       quit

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

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool optionsEnded = false;
    bool fileGiven = false;
    for (const std::string& arg : args) {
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
            if (arg == "--play")
                line.play = true;
            else if (arg == "--help")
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
    start.keyboard = s.stdinIsTerminal;
    return start;
}
