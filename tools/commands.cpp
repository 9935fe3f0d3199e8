#include "tools/commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "movie/writer.h"
#include "platform/file.h"
#include "tools/ansi.h"
#include "tools/description.h"
#include "tools/timeline.h"

namespace {

constexpr uint64_t MAX_SOURCE_BYTES = 64ull << 20;
constexpr int32_t DEFAULT_HOLD_TICKS = 100;

const char* const MAIN_HELP = R"(usage: cmvtool COMMAND [ARGS]

Makes, inspects and shares cellcine movies (.cmv files).

commands:
  info FILE                         header, cues, string tables and duration
  check FILE                        whether the viewer loads FILE, and if not, why
  make -o OUT SOURCE...             build a movie from a description or .ans art
  export --asciicast FILE -o OUT    write the timeline as an asciicast v2 recording

'cmvtool COMMAND --help' describes a command.
exit status: 0 success, 1 a malformed movie or source, 2 a usage or I/O error
)";

const char* const INFO_HELP = R"(usage: cmvtool info FILE

Prints the movie's header and frame count, its cue table (frame, start, end,
aux0-aux2, flags, and a note on cues the viewer never draws), both string
tables, and how long the timeline plays, in 10 ms ticks and in seconds.
exit status: 0 shown, 1 FILE is not a valid movie, 2 usage or I/O error
)";

const char* const CHECK_HELP = R"(usage: cmvtool check FILE

Reads FILE exactly as the viewer's loader does. A valid movie is reported
with warnings about cues that will not show what their author meant; an
invalid one is reported with the field and byte offset where it goes wrong.
exit status: 0 valid, 1 invalid, 2 usage or I/O error
)";

const char* const MAKE_HELP = R"(usage: cmvtool make -o OUT DESCRIPTION
       cmvtool make -o OUT [--hold TICKS] ART.ans...

Builds the movie OUT from a text description, or from ANSI art files. Each
.ans file becomes one frame; the frames play one after another, each for
TICKS ticks of 10 ms (default 100). OUT is replaced only once it is complete.

A description has one statement a line ('#' starts a comment line):
  size W H                        columns and rows shown (default 80 25)
  color L FG BG [bright]          colour letter L for colour rows
  default FG BG [bright]          colour of cells without a letter (white black)
  frame NAME                      text rows ('|' then up to 80 glyphs), then
  |text                           optionally "colors" and rows of colour letters
  colors                          in the same places, then "end". Glyphs are
  |letters                        UTF-8 CP437 characters such as ┌─┐ ░▒▓ ☺
  end
  frame NAME ans FILE             a frame from ANSI art, FILE relative to the description
  frame NAME from OTHER [shift DX DY]   a copy of an earlier frame, moved
  cue FRAME START END [blanks] [aux A0 A1 A2] [flags N]
                                  show FRAME (a name, an index or none) from tick
                                  START to tick END inclusive; times are ticks or
                                  seconds such as 2.5s; "blanks" lets blank cells
                                  show what is beneath
  string 1|2 [TEXT]               add an entry to string table 1 or 2
Colours: black blue green cyan red magenta yellow white, or 0-7.
exit status: 0 written, 1 a malformed source, 2 usage or I/O error
)";

const char* const EXPORT_HELP = R"(usage: cmvtool export --asciicast FILE -o OUT

Plays FILE's timeline off-screen and writes it to OUT ('-' for standard
output) as an asciicast v2 recording of an 80 x 25 terminal: one event for
each tick that changes the screen, at tick x 0.01 seconds, in UTF-8 with SGR
colours, and a last event when playback ends.
exit status: 0 written, 1 FILE is not a valid movie, 2 usage or I/O error
)";

// Reads the whole file `path`; on failure sets `why`.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& why) {
    File file;
    if (!file.open(path.c_str(), File::Mode::ReadOnly, &why)) return false;
    if (file.size() > MAX_SOURCE_BYTES) {
        why = "larger than 64 MiB";
        return false;
    }
    bytes.resize(size_t(file.size()));
    if (!file.readExact(bytes.data(), bytes.size())) {
        why = "read failed";
        return false;
    }
    return true;
}

// Reads and parses the movie `path`; on failure reports to `err` and
// returns the exit status, else returns EXIT_OK.
int loadMovie(const std::string& command, const std::string& path, MovieData& movie, uint64_t& fileBytes,
              std::ostream& err) {
    File file;
    std::string why;
    if (!file.open(path.c_str(), File::Mode::ReadOnly, &why)) {
        err << "cmvtool " << command << ": cannot open " << path << ": " << why << "\n";
        return EXIT_USAGE;
    }
    fileBytes = file.size();
    FileSource source(file);
    ParseError error;
    if (!parseMovie(source, movie, &error)) {
        err << "cmvtool " << command << ": " << path << " is not a valid movie: " << parseErrorReason(error)
            << " (field \"" << error.field << "\", byte offset " << error.offset << ")\n";
        return EXIT_INVALID;
    }
    return EXIT_OK;
}

bool wantsHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

int usageError(const std::string& command, const std::string& message, std::ostream& err) {
    err << "cmvtool " << command << ": " << message << "\n"
        << "Try 'cmvtool " << command << " --help'.\n";
    return EXIT_USAGE;
}

// Text safe to print: printable ASCII kept, anything else as \xNN.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Why playback will not show `cue` as its numbers suggest, or "".
std::string cueNote(const MovieData& movie, const Cue& cue) {
    if (cue.frame == -1) return "no frame: only keeps the timeline going";
    if (cue.frame < 0 || cue.frame >= MAX_FRAMES) return "frame outside the store: never drawn";
    if (cue.start > cue.end) return "starts after it ends: never drawn";
    if (cue.end < 0) return "ends before tick 0: never drawn";
    if (cue.frame >= movie.frameCount) return "frame beyond the movie's frames: shows what the store holds";
    return "";
}

void describeTable(std::string& out, const char* title, const StringTable& table) {
    out += std::string(title) + ": " + std::to_string(table.entries.size()) + " entries\n";
    for (size_t i = 0; i < table.entries.size(); ++i) {
        char index[24];
        std::snprintf(index, sizeof index, "%6zu  ", i);
        const auto& e = table.entries[i];
        out += index + (e ? "\"" + printable(*e) + "\"" : std::string("(empty)")) + "\n";
    }
}

int info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) return out << INFO_HELP, EXIT_OK;
    if (args.size() != 1) return usageError("info", "expected one movie file", err);
    MovieData movie;
    uint64_t bytes = 0;
    if (int status = loadMovie("info", args[0], movie, bytes, err)) return status;
    out << "file: " << args[0] << "\n" << describeMovie(movie, bytes);
    return EXIT_OK;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) return out << CHECK_HELP, EXIT_OK;
    if (args.size() != 1) return usageError("check", "expected one movie file", err);
    MovieData movie;
    uint64_t bytes = 0;
    if (int status = loadMovie("check", args[0], movie, bytes, err)) return status;
    out << args[0] << ": valid: " << movie.frameCount << " frames, " << movie.width << " x " << movie.height
        << ", " << movie.cues.size() << " cues, " << ticksPlayed(movie) << " ticks\n";
    if (movie.frameCount == 0) out << "warning: no frames: the viewer's frame keys need at least one\n";
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        std::string note = cueNote(movie, movie.cues[i]);
        if (!note.empty() && movie.cues[i].frame != -1) out << "warning: cue " << i << ": " << note << "\n";
    }
    return EXIT_OK;
}

bool isAnsName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ans";
}

// Writes `bytes` to `path`, or to standard output for "-".
int writeOutput(const std::string& command, const std::string& path, const std::string& bytes,
                std::ostream& out, std::ostream& err) {
    if (path == "-") {
        out << bytes;
        return EXIT_OK;
    }
    std::string why;
    if (!writeFileAtomically(path, bytes, &why)) {
        err << "cmvtool " << command << ": " << why << "\n";
        return EXIT_USAGE;
    }
    return EXIT_OK;
}

int make(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) return out << MAKE_HELP, EXIT_OK;
    std::string output;
    int32_t hold = DEFAULT_HOLD_TICKS;
    bool holdGiven = false;
    std::vector<std::string> sources;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "--output") {
            if (++i >= args.size()) return usageError("make", a + " needs a file name", err);
            output = args[i];
        } else if (a == "--hold") {
            if (++i >= args.size()) return usageError("make", "--hold needs a number of ticks", err);
            char* end = nullptr;
            long v = std::strtol(args[i].c_str(), &end, 10);
            if (args[i].empty() || *end || v < 1 || v > 1000000)
                return usageError("make", "--hold takes a number of ticks from 1 to 1000000", err);
            hold = int32_t(v);
            holdGiven = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("make", "unknown option " + a, err);
        } else {
            sources.push_back(a);
        }
    }
    if (output.empty()) return usageError("make", "say where to write the movie with -o OUT", err);
    if (sources.empty()) return usageError("make", "expected a description or .ans files", err);
    size_t ansCount = size_t(std::count_if(sources.begin(), sources.end(), isAnsName));
    if (ansCount != sources.size() && sources.size() > 1)
        return usageError("make", "give one description, or only .ans files", err);
    if (holdGiven && ansCount == 0) return usageError("make", "--hold applies to .ans files only", err);
    if (sources.size() > size_t(MAX_FRAMES))
        return usageError("make", "a movie holds at most 1000 frames", err);

    MovieData movie;
    if (ansCount == 0) {
        std::string text, why;
        if (!readWholeFile(sources[0], text, why)) {
            err << "cmvtool make: cannot read " << sources[0] << ": " << why << "\n";
            return EXIT_USAGE;
        }
        SourceError error;
        if (!parseDescription(text, sources[0], readWholeFile, movie, error)) {
            err << "cmvtool make: " << error.message << "\n";
            return error.io ? EXIT_USAGE : EXIT_INVALID;
        }
    } else {
        for (size_t i = 0; i < sources.size(); ++i) {
            std::string bytes, why;
            if (!readWholeFile(sources[i], bytes, why)) {
                err << "cmvtool make: cannot read " << sources[i] << ": " << why << "\n";
                return EXIT_USAGE;
            }
            movie.frames.push_back(ansiToFrame(stripSauce(bytes)));
            Cue cue;
            cue.frame = int16_t(i);
            cue.start = int32_t(int64_t(i) * hold);
            cue.end = int32_t(int64_t(i + 1) * hold - 1);
            movie.cues.push_back(cue);
        }
        movie.frameCount = int32_t(movie.frames.size());
    }
    return writeOutput("make", output, serializeMovie(movie), out, err);
}

int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (wantsHelp(args)) return out << EXPORT_HELP, EXIT_OK;
    std::string output, input;
    bool asciicast = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--asciicast") {
            asciicast = true;
        } else if (a == "-o" || a == "--output") {
            if (++i >= args.size()) return usageError("export", a + " needs a file name", err);
            output = args[i];
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError("export", "unknown option " + a, err);
        } else if (input.empty()) {
            input = a;
        } else {
            return usageError("export", "expected one movie file", err);
        }
    }
    if (!asciicast) return usageError("export", "choose a format: --asciicast is the one there is", err);
    if (input.empty()) return usageError("export", "expected a movie file", err);
    if (output.empty())
        return usageError("export", "say where to write the recording with -o OUT (- for standard output)",
                          err);
    MovieData movie;
    uint64_t bytes = 0;
    if (int status = loadMovie("export", input, movie, bytes, err)) return status;
    return writeOutput("export", output, exportAsciicast(movie), out, err);
}

} // namespace

std::string describeMovie(const MovieData& movie, uint64_t fileBytes) {
    std::string out;
    out += "size: " + std::to_string(fileBytes) + " bytes\n";
    out += "frame count: " + std::to_string(movie.frameCount) + "\n";
    out += "width: " + std::to_string(movie.width) + "\n";
    out += "height: " + std::to_string(movie.height) + "\n";
    out += "cues: " + std::to_string(movie.cues.size()) + "\n";
    if (!movie.cues.empty()) out += "     #  frame       start         end   aux0   aux1   aux2  flags\n";
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        const Cue& c = movie.cues[i];
        char line[128];
        std::snprintf(line, sizeof line, "%6zu %6d %11d %11d %6d %6d %6d  0x%04X", i, c.frame, c.start, c.end,
                      c.aux0, c.aux1, c.aux2, unsigned(c.flags));
        out += line;
        if (c.flags & CUE_SKIP_BLANKS) out += " blanks";
        std::string note = cueNote(movie, c);
        if (!note.empty()) out += " (" + note + ")";
        out += "\n";
    }
    describeTable(out, "string table 1", movie.stringTable1);
    describeTable(out, "string table 2", movie.stringTable2);
    int64_t ticks = ticksPlayed(movie);
    out += "duration: " + std::to_string(ticks) + " ticks (" + tickSeconds(ticks) + " s)\n";
    return out;
}

int runCmvtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << MAIN_HELP;
        return EXIT_USAGE;
    }
    const std::string& command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") return out << MAIN_HELP, EXIT_OK;
    if (command == "info") return info(rest, out, err);
    if (command == "check") return check(rest, out, err);
    if (command == "make") return make(rest, out, err);
    if (command == "export") return exportCommand(rest, out, err);
    err << "cmvtool: unknown command \"" << command << "\"\n" << MAIN_HELP;
    return EXIT_USAGE;
}
