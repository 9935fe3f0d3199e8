/*
 * Parses the command line into a CommandLine, which prepareViewer then acts on. Usage errors, help
 * and version end at once with an exit status. Otherwise the named files are built into the list
 * and the first one that opens is loaded before the terminal is checked. The returned ViewerStart
 * carries the playback options, the import settings and whether keys come from a terminal.
 */
#include "viewer/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "import/import_options.h"
#include "movie/movie.h"
#include "movie/timeline.h"
#include "platform/file.h"
#include "platform/safe_text.h"
#include "version.h"
#include "viewer/playlist.h"

namespace {

const char* const HELP_TEXT = R"(usage: cellcine [OPTIONS] [FILE...]
       cellcine --edit FILE

Shows each FILE full screen, on its first frame: a character-cell movie
(.cmv), ANSI art (.ans .asc .diz .nfo .ice), an asciicast recording (v1, v2
or v3, known by its JSON header line, or .cast), a ttyrec recording (.ttyrec
.tty), or a movie description, each known by its content
first and its name otherwise, and made into a movie in memory. Art taller
than the screen scrolls as its frames step. A folder opens every file in it
that the viewer knows, sorted by name. An archive (an art pack: zip, lha,
tar, 7z, rar, ...) is a list of the entries it holds that the viewer knows,
read in place; ARCHIVE/NAME opens one entry. "-" reads one file from
standard input, keys coming from the terminal. When FILE does not exist and
has no extension, FILE.cmv is opened instead. A file that fails to open is
skipped and reported on standard error once the viewer ends.

options:
  -p, --play       play the files' timelines in order at once and end when
                   they are over; standard input need not be a terminal
      --speed X    play at X times the normal speed (1/8 to 16, e.g. 2, 0.5)
      --start T    start playing at tick T (10 ms each), or at T seconds
                   when T ends in "s" (2.5s)
      --loop       play the timeline again and again until ESC or q; with
                   --play, the whole list
      --hold TICKS         how long art shows, in 10 ms ticks (default 100)
      --wrap pc|terminal   how art wraps at column 80 (default: its own signs)
      --baud N             replay art as it arrives at N bits per second
      --idle-limit SECONDS|none   cap every pause of a recording
      --edit FILE  edit FILE (any kind above; a new movie when it does not
                   exist) in the editor; see the manual for its keys
  -h, --help       show this help and end
  -V, --version    show the version and end

keys:
  ] [  or  -> <-   next / previous frame
  Home End         first / last frame
  > <              next / previous file of the list
  i                information on the file and its warnings, until the next key
  e                edit the movie from the frame shown; leaving the editor
                   comes back here, showing the edited movie
  g                open a file or folder: type its name (Tab completes, ~ is
                   the home folder), then Enter (ESC cancels)
  p                play the timeline; Enter, space, ESC or q skips to its end
  PgUp PgDn        25 frames back / on over art taller than the screen
  /  n N           find text in the frames: ask, then next / previous match
  Up Down PgUp PgDn, Shift+-> Shift+<-
                   move the view when the terminal is smaller than 80 x 25
  Tab              hide the status line until the next key
  ?  or  h         every key, until the next key
  ESC  or  q       quit

keys while playing:
  p                pause / resume
  . ,              while paused: next / previous change of screen
  -> <-            5 seconds forward / back
  0 ... 9          jump to 0 %, 10 %, ... 90 % of the timeline
  Home             back to the start
  + - =            double / halve / normal speed
  ] [              next / previous marker
  /  n N           find text on the screen: ask, then next / previous match

exit status: 0 success, 1 no FILE can be opened or no usable terminal,
2 a bad command line
)";

// A usage error with its message.
CommandLine usage(std::string message) {
    CommandLine line;
    line.action = CommandLine::Action::Usage;
    line.error = std::move(message);
    return line;
}

// Writes `text` to `out` and reports whether it reached it.
bool writeAll(FILE* out, const std::string& text) {
    // The flush is tried even when fwrite fell short, and either failure makes the result false,
    // so a full or closed output is reported.
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fflush(out) == 0 && written;
}

} // namespace

bool parseSpeed(const std::string& text, double& speed) {
    // Thousandths: 1/8 is exactly 0.125.
    int64_t milli = 0;
    // Both bounds are compared as whole thousandths, so they are exact; e.g. "2.5" gives 2500 and
    // a speed of 2.5.
    if (!parseFixedPoint(text, 3, int64_t(MAX_SPEED * 1000), milli) || milli < int64_t(MIN_SPEED * 1000))
        return false;
    speed = double(milli) / 1000;
    return true;
}

bool parseStartTick(const std::string& text, int64_t& tick) { return parseTickText(text, tick); }

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    // Art defaults to scrolling; this is set before any argument is read.
    line.settings.art.show = ArtMovieOptions::Show::Scroll;
    bool optionsEnded = false;
    for (size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // A lone "-" is not an option, so it becomes a file name (standard input); after "--"
        // every argument is a file, even one that starts with "-".
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            // An empty argument is refused instead of being taken as a file.
            if (arg.empty()) return usage("a file's name is empty");
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            // Long options take their value after "=" or as the next argument, so "--speed=2" and
            // "--speed 2" are the same; name is the part before any "=".
            size_t eq = arg.find('=');
            std::string name = arg.substr(0, eq);
            if (name == "--play" || name == "--help" || name == "--version" || name == "--loop") {
                // A flag given any "=" is an error, even "--loop=" with nothing after it.
                if (eq != std::string::npos) return usage("option '" + name + "' takes no value");
                if (name == "--play")
                    line.play = true;
                else if (name == "--loop")
                    line.playback.loop = true;
                else
                    line.action = name == "--help" ? CommandLine::Action::Help : CommandLine::Action::Version;
            } else if (isImportOption(name) || name == "--speed" || name == "--start" || name == "--edit") {
                std::string value;
                if (eq != std::string::npos)
                    value = arg.substr(eq + 1);
                else if (at + 1 < args.size())
                    value = args[++at];
                else
                    return usage("option '" + name + "' needs a value");
                if (name == "--edit") {
                    // "--edit=" fails here, while the other options pass an empty value on to
                    // their own parsers.
                    if (value.empty()) return usage("--edit needs a FILE");
                    if (!line.edit.empty()) return usage("--edit takes one FILE");
                    line.edit = value;
                } else if (name == "--speed") {
                    if (!parseSpeed(value, line.playback.speed))
                        return usage("--speed '" + value + "' is not a speed from 1/8 (0.125) to 16");
                } else if (name == "--start") {
                    if (!parseStartTick(value, line.playback.startTick))
                        return usage("--start '" + value + "' is not a tick or a time in seconds (2.5s)");
                } else {
                    std::string why = takeImportOption(name, value, line.settings);
                    if (!why.empty()) return usage(why);
                }
            } else {
                return usage("unknown option '" + arg + "'");
            }
        } else {
            // Short options may be bundled, as in "-ph"; the loop stops once h or V sets an
            // action, so "-hx" shows help without complaining about x.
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
        // Help or version ends parsing at once, so later arguments, even bad ones, are never
        // checked.
        if (line.action != CommandLine::Action::View) return line;
    }
    // These checks run after every argument, so order does not matter: "F --edit G" and "--edit G
    // --play" are both refused.
    if (!line.edit.empty() && (line.play || !line.files.empty()))
        return usage("--edit takes one FILE and no --play");
    // --play with no file would have nothing to play.
    if (line.play && line.files.empty()) return usage("--play needs a FILE");
    return line;
}

const char* helpText() { return HELP_TEXT; }

std::string versionLine() { return std::string("cellcine ") + CELLCINE_VERSION + "\n"; }

// Output must be a terminal in every mode; standard input may be something else only with --play.
// An empty result means the viewer may start.
std::string refusalFor(const Surroundings& s, bool play) {
    if (!s.stdoutIsTerminal) return "standard output is not a terminal";
    if (!s.stdinIsTerminal && !play) return "standard input is not a terminal (only --play runs without one)";
    return s.terminalProblem;
}

void reportLine(FILE* err, const std::string& message) {
    // Every message passes through safeText and is prefixed with the program's name.
    std::fprintf(err, "cellcine: %s\n", safeText(message).c_str());
}

ViewerStart prepareViewer(const std::vector<std::string>& args, Movie& target, Playlist& list,
                          const std::function<Surroundings()>& probe, FILE* out, FILE* err) {
    ViewerStart start;
    CommandLine line = parseCommandLine(args);
    switch (line.action) {
    // A usage error exits with VIEWER_EXIT_USAGE after a hint to try --help.
    case CommandLine::Action::Usage:
        reportLine(err, line.error);
        std::fputs("Try 'cellcine --help'.\n", err);
        start.exitStatus = VIEWER_EXIT_USAGE;
        return start;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version: {
        std::string text = line.action == CommandLine::Action::Help ? helpText() : versionLine();
        start.exitStatus = VIEWER_EXIT_OK;
        // A failed write of the help or version text ends with VIEWER_EXIT_USAGE, after naming
        // errno's reason.
        if (!writeAll(out, text)) {
            reportLine(err, "cannot write to standard output: " + errnoReason(errno));
            start.exitStatus = VIEWER_EXIT_USAGE;
        }
        return start;
    }
    case CommandLine::Action::View: break;
    }

    start.edit = line.edit;
    // With no files, the viewer starts on whatever target already holds; with files, nothing
    // opening is fatal, and each recorded failure is reported.
    if (!line.files.empty()) {
        list.build(line.files);
        if (!list.openFrom(target, 0, +1, line.settings, start.message)) {
            for (const std::string& failure : list.failures()) reportLine(err, failure);
            start.exitStatus = VIEWER_EXIT_FAILED;
            return start;
        }
    }
    // Files are opened before the terminal is probed, so a bad file list ends with
    // VIEWER_EXIT_FAILED even without a terminal.
    Surroundings s = probe();
    std::string refusal = refusalFor(s, line.play);
    if (!refusal.empty()) {
        reportLine(err, refusal);
        start.exitStatus = VIEWER_EXIT_FAILED;
        return start;
    }
    start.play = line.play;
    start.playback = line.playback;
    // Keys count as coming from a terminal only when the probe found standard input to be one,
    // which --play does not need.
    start.keyboard = s.stdinIsTerminal;
    start.settings = line.settings;
    return start;
}
