// The viewer's command line and everything it decides before the terminal
// is touched: help, version, the movie named on the command line, and
// refusing surroundings in which a full-screen viewer cannot work.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "import/source.h"
#include "movie/movie.h"
#include "viewer/playlist.h"

class Playlist;

// Exit statuses of cellcine.
inline constexpr int VIEWER_EXIT_OK = 0;
inline constexpr int VIEWER_EXIT_FAILED = 1; // no file could be opened, or no usable terminal
inline constexpr int VIEWER_EXIT_USAGE = 2;  // a bad command line, or standard output cannot be written

// What the command line asks for.
struct CommandLine {
    enum class Action { View, Help, Version, Usage };
    Action action = Action::View;
    bool play = false;
    std::string edit;               // --edit FILE: the file to edit
    PlaybackOptions playback;       // --speed, --start, --loop (with --play, the whole list again and again)
    std::vector<std::string> files; // files and folders, in order; none: no movie named
    ImportSettings settings;        // how art and recordings are made into movies
    std::string error;              // for Usage: what is wrong, without the program name
};

// Parses the arguments after the program name: [-p|--play] [--speed X]
// [--start T|Ns] [--loop] [--hold TICKS] [--wrap pc|terminal] [--baud N]
// [--idle-limit SECONDS|none] [-h|--help] [-V|--version] [--] [FILE...], or
// --edit FILE (with the import options) alone.
// Short options may be bundled ("-pV"); a value follows its option as the
// next argument or after "=". Help and version win over anything after them;
// an unknown option, a bad or missing value, an empty FILE or --play without
// a FILE is a usage error. Art taller than the screen scrolls (as
// `cmvtool make --scroll` makes it) unless --baud replays it.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// A speed for --speed: a decimal number from 1/8 to 16 ("2", "0.5"); false
// for anything else.
bool parseSpeed(const std::string& text, double& speed);
// A tick for --start: whole ticks ("250") or seconds with up to two decimals
// ("2.5s"), at most the largest 32-bit tick; false for anything else.
bool parseStartTick(const std::string& text, int64_t& tick);

// The --help text: usage, options, keys and exit statuses.
const char* helpText();
// The --version line, "cellcine X.Y.Z\n".
std::string versionLine();

// What the viewer needs from where it was started.
struct Surroundings {
    bool stdoutIsTerminal = false;
    bool stdinIsTerminal = false;
    std::string terminalProblem; // why $TERM cannot serve, empty when it can
};

// Why the viewer cannot run in `s` (a sentence without the program name),
// or empty when it can. Playing needs no keyboard: `play` lets standard
// input be something other than a terminal.
std::string refusalFor(const Surroundings& s, bool play);

// Writes "cellcine: MESSAGE" and a newline to `err`, MESSAGE through
// safeText: the one way the viewer reports a failure on a standard stream.
void reportLine(FILE* err, const std::string& message);

// How main goes on after the checks.
struct ViewerStart {
    int exitStatus = -1; // 0 or more: end now with this status
    bool play = false;
    PlaybackOptions playback;
    bool keyboard = true; // false: standard input is not a terminal, read no keys
    std::string edit;     // --edit FILE: edit FILE instead of viewing
    ImportSettings settings;
    std::string message; // for the status line: the first file's warnings, or a failure before it
};

// How main watches the listing of packs: `progress` (see PackProgress) may
// start the terminal to show a slow listing and stop it; `putAway` then
// restores the terminal before failures are reported on a standard stream.
struct ListingWatch {
    PackProgress progress;
    std::function<void()> putAway;
};

// Acts on the command line `args` before the terminal is touched (but for
// what `watch` shows of a slow listing): writes help
// or version to `out`, builds `list` from the files and folders named and
// opens the first of them that opens into `target`, and checks the
// surroundings (asked of `probe` only once a terminal is needed). When no
// file opens, each failure goes to `err` as a "cellcine: NAME: REASON" line;
// otherwise failures stay in `list` for later. Other problems go to `err` as
// "cellcine: ..." lines. Nothing is written to `out` unless help or version
// was asked for.
ViewerStart prepareViewer(const std::vector<std::string>& args, Movie& target, Playlist& list,
                          const std::function<Surroundings()>& probe, FILE* out, FILE* err,
                          const ListingWatch& watch = {});
