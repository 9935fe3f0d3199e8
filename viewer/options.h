// The viewer's command line and everything it decides before the terminal
// is touched: help, version, the movie named on the command line, and
// refusing surroundings in which a full-screen viewer cannot work.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "movie/movie.h"

// Exit statuses of cellcine.
inline constexpr int VIEWER_EXIT_OK = 0;
inline constexpr int VIEWER_EXIT_FAILED = 1; // a movie that cannot be loaded, or no usable terminal
inline constexpr int VIEWER_EXIT_USAGE = 2;  // a bad command line, or standard output cannot be written

// What the command line asks for.
struct CommandLine {
    enum class Action { View, Help, Version, Usage };
    Action action = Action::View;
    bool play = false;
    PlaybackOptions playback; // --speed, --start, --loop
    std::string file;         // empty: no movie named
    std::string error;        // for Usage: what is wrong, without the program name
};

// Parses the arguments after the program name: [-p|--play] [--speed X]
// [--start T|Ns] [--loop] [-h|--help] [-V|--version] [--] [FILE]. Short
// options may be bundled ("-pV"); --speed and --start take their value as the
// next argument or after "=". Help and version win over anything after them;
// an unknown option, a bad or missing value, a second FILE, an empty FILE or
// --play without a FILE is a usage error.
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

// Loads the movie `name` into `target`: the name as given or, when no such
// file exists and the name's last component has no extension, the name plus
// ".cmv". On failure returns false and sets `message` to "NAME: REASON",
// naming the file the reason is about.
bool loadMovieArgument(Movie& target, const std::string& name, std::string& message);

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

// How main goes on after the checks.
struct ViewerStart {
    int exitStatus = -1; // 0 or more: end now with this status
    bool play = false;
    PlaybackOptions playback;
    bool keyboard = true; // false: standard input is not a terminal, read no keys
};

// Acts on the command line `args` before the terminal is touched: writes help
// or version to `out`, loads a named movie into `target`, and checks the
// surroundings (asked of `probe` only once a terminal is needed). Problems go
// to `err` as "cellcine: ..." lines. Nothing is written to `out` unless help
// or version was asked for.
ViewerStart prepareViewer(const std::vector<std::string>& args, Movie& target,
                          const std::function<Surroundings()>& probe, FILE* out, FILE* err);
