// What every cmvtool command shares: option parsing, reading sources and
// movies, writing outputs and reporting usage errors.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/byte_sink.h"
#include "import/source.h"
#include "movie/reader.h"

// Exit statuses shared by every command.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_INVALID = 1; // a malformed movie or source
inline constexpr int EXIT_USAGE = 2;   // bad arguments, or a file that cannot be read or written

// One option a command accepts: "-o" / "--output", and whether it takes a value.
struct OptionSpec {
    char shortName = 0;   // 0: long form only
    std::string longName; // without the leading "--"
    enum class Value { None, Required, Optional } value = Value::None;
};

// An option as given: its long name, and its value if it had one.
struct GivenOption {
    std::string name;
    std::string value;
    bool hasValue = false;
};

// Command-line words split into options (in order) and operands.
struct ParsedArgs {
    std::vector<GivenOption> options;
    std::vector<std::string> operands;
    bool help = false; // -h or --help was given
};

// Splits `args` the way getopt_long does: "-o FILE", "-oFILE", "--output FILE"
// and "--output=FILE"; an Optional value only as "--name=VALUE"; "--" ends the
// options; a lone "-" is an operand. -h and --help are always accepted. On an
// unknown option or a missing value returns false and sets `error`.
bool parseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs, ParsedArgs& out,
               std::string& error);

// Prints "cmvtool COMMAND: MESSAGE" and the help hint to `err`; returns EXIT_USAGE.
int usageError(const std::string& command, const std::string& message, std::ostream& err);

// Reads the whole file `path` (at most 64 MiB); on failure sets `why`.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& why);

// How the viewer makes what it opens into a movie: `make`'s defaults, with
// tall art scrolled.
ImportSettings viewerImportSettings();

// Reads the movie `path`, or makes any other kind of file the viewer opens
// (recognised by importRecognised) into one as the viewer does, its warnings
// going to `err`; on failure reports to `err` and returns the exit status,
// else returns EXIT_OK with `fileBytes` set to its size, `kind` (if given) to
// what it was recognised as and, if given, `ignoredBytes` to the bytes after
// a movie's second string table.
int loadMovie(const std::string& command, const std::string& path, MovieData& movie, uint64_t& fileBytes,
              std::ostream& err, uint64_t* ignoredBytes = nullptr, SourceKind* kind = nullptr);

// Calls `produce` with a sink that streams to `path` through a temporary file
// renamed into place once `produce` returns, or to `out` for "-"; memory
// stays flat however much is produced. On failure nothing is left at `path`
// but what was there; reports to `err` and returns EXIT_USAGE.
int streamOutput(const std::string& command, const std::string& path, const ByteProducer& produce,
                 std::ostream& out, std::ostream& err);

// Writes `bytes` to `path` as streamOutput does.
int writeOutput(const std::string& command, const std::string& path, const std::string& bytes,
                std::ostream& out, std::ostream& err);

// Refuses an output that is one of the inputs: `output` and each of `inputs`
// are compared by device and inode, so another spelling, a symlink or a hard
// link of an input counts as that input. "-" and paths that do not exist
// never match. Returns EXIT_OK, or reports to `err` and returns EXIT_USAGE.
int refuseInputAsOutput(const std::string& command, const std::string& output,
                        const std::vector<std::string>& inputs, std::ostream& err);

// Why playback will not show `cue` as its numbers suggest, or "".
std::string cueNote(const MovieData& movie, const Cue& cue);

// "cue N: NOTE" for every cue that shows something other than its frame over
// its span (cues of no frame, which only keep time, are left out).
std::vector<std::string> cueWarnings(const MovieData& movie);

// `n` and the noun that fits it: "1 frame", "2 frames", "0 frames".
std::string counted(uint64_t n, const std::string& one, const std::string& many);

// `text` (UTF-8) as CP437 bytes; false when a character has no CP437 glyph
// or a byte is not UTF-8, so that no cell can match it.
bool utf8ToCp437Text(const std::string& text, std::string& out);

// Loads the movie a command edits from `file`, as loadMovie does, and
// settles where it goes: `output` (-o), or with `inPlace` `file` itself,
// which must then be a movie file. Any other output that is the input is
// refused. Returns EXIT_OK with `output` set, or reports to `err`.
int loadEditedMovie(const std::string& command, const std::string& file, bool inPlace, std::string& output,
                    MovieData& movie, std::ostream& err);
