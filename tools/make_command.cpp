#include "tools/commands.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "movie/writer.h"
#include "tools/ansi_movie.h"
#include "tools/description.h"

namespace {

constexpr int32_t DEFAULT_HOLD_TICKS = 100;

const char* const MAKE_HELP = R"(usage: cmvtool make -o OUT DESCRIPTION
       cmvtool make -o OUT [--hold TICKS] [--wrap pc|terminal]
                    [--scroll[=ROWS_PER_SECOND] | --baud N] ART.ans...

Builds the movie OUT from a text description, or from ANSI art files. Each
.ans file becomes one frame; the frames play one after another, each for
TICKS ticks of 10 ms (default 100). OUT is replaced only once it is complete.

ANSI art options (the files play in the order given):
  --wrap pc|terminal  how a glyph in column 80 wraps. pc: the cursor moves at
                      once to the next row, so CR LF after a full row adds a
                      second break (the PC console and the art scene). terminal:
                      the wrap waits for the next glyph (terminals). By
                      default each file gets terminal when it is UTF-8 with
                      multi-byte glyphs or uses SGR 90-97, 100-107, 38;5,
                      38;2, 48;5 or 48;2 colours, and pc otherwise.
  --scroll[=ROWS_PER_SECOND]
                      scroll through the whole picture, 25 rows at a time
                      (default 10 rows a second, 0.1 to 1000), holding TICKS
                      at the top and at the bottom. Without it, art taller
                      than 25 rows keeps its top 25 rows, with a warning.
  --baud N            the screen as the bytes arrive at N bits per second (10
                      bits a byte), for ANSImations: a frame per change of
                      screen, sampled every k ticks when more than 1000
                      screens differ; the last screen holds TICKS.
Art with bright backgrounds (iCE colours, SGR 100-107) shows them dark, and
UTF-8 glyphs without a CP437 form show as '?'; both, tall art and sampling
are reported as warnings on standard error, with exit status 0.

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

bool isAnsName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ans";
}

// Takes --wrap, --scroll or --baud into `art`; false with `why` for a bad
// value or a clash, and for any other option.
bool parseArtOption(const GivenOption& o, ArtMovieOptions& art, std::string& why) {
    using Show = ArtMovieOptions::Show;
    if (o.name == "wrap") {
        if (o.value != "pc" && o.value != "terminal") return why = "--wrap takes pc or terminal", false;
        art.wrap = o.value == "pc" ? WrapRule::Pc : WrapRule::Terminal;
        return true;
    }
    if (o.name != "scroll" && o.name != "baud") return why = "unknown option --" + o.name, false;
    Show show = o.name == "scroll" ? Show::Scroll : Show::Baud;
    if (art.show != Show::Frames && art.show != show) return why = "give --scroll or --baud, not both", false;
    art.show = show;
    char* end = nullptr;
    if (show == Show::Scroll) {
        if (!o.hasValue) return true;
        double v = std::strtod(o.value.c_str(), &end);
        if (o.value.empty() || *end || !(v >= MIN_SCROLL_ROWS_PER_SECOND && v <= MAX_SCROLL_ROWS_PER_SECOND))
            return why = "--scroll takes a speed from 0.1 to 1000 rows a second", false;
        art.rowsPerSecond = v;
        return true;
    }
    long long v = std::strtoll(o.value.c_str(), &end, 10);
    if (o.value.empty() || *end || v < MIN_BAUD || v > MAX_BAUD)
        return why = "--baud takes a number of bits a second from 1 to 100000000", false;
    art.baud = v;
    return true;
}

} // namespace

int makeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const std::vector<OptionSpec> options = {
        {'o', "output", OptionSpec::Value::Required}, {0, "hold", OptionSpec::Value::Required},
        {0, "wrap", OptionSpec::Value::Required},     {0, "scroll", OptionSpec::Value::Optional},
        {0, "baud", OptionSpec::Value::Required},
    };
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, options, parsed, why)) return usageError("make", why, err);
    if (parsed.help) return out << MAKE_HELP, EXIT_OK;
    std::string output;
    int32_t hold = DEFAULT_HOLD_TICKS;
    bool holdGiven = false, artOptionGiven = false;
    ArtMovieOptions art;
    for (const GivenOption& o : parsed.options) {
        if (o.name == "output") {
            output = o.value;
        } else if (o.name == "hold") {
            char* end = nullptr;
            long v = std::strtol(o.value.c_str(), &end, 10);
            if (o.value.empty() || *end || v < 1 || v > 1000000)
                return usageError("make", "--hold takes a number of ticks from 1 to 1000000", err);
            hold = int32_t(v);
            holdGiven = true;
        } else if (!parseArtOption(o, art, why)) {
            return usageError("make", why, err);
        } else {
            artOptionGiven = true;
        }
    }
    const std::vector<std::string>& sources = parsed.operands;
    if (output.empty()) return usageError("make", "say where to write the movie with -o OUT", err);
    if (sources.empty()) return usageError("make", "expected a description or .ans files", err);
    size_t ansCount = size_t(std::count_if(sources.begin(), sources.end(), isAnsName));
    if (ansCount != sources.size() && sources.size() > 1)
        return usageError("make", "give one description, or only .ans files", err);
    if (holdGiven && ansCount == 0) return usageError("make", "--hold applies to .ans files only", err);
    if (artOptionGiven && ansCount == 0)
        return usageError("make", "--wrap, --scroll and --baud apply to .ans files only", err);
    if (sources.size() > size_t(MAX_FRAMES))
        return usageError("make", "a movie holds at most 1000 frames", err);

    MovieData movie;
    if (ansCount == 0) {
        std::string text;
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
        std::vector<ArtFile> files(sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            files[i].name = sources[i];
            if (!readWholeFile(sources[i], files[i].bytes, why)) {
                err << "cmvtool make: cannot read " << sources[i] << ": " << why << "\n";
                return EXIT_USAGE;
            }
        }
        art.hold = hold;
        std::vector<std::string> warnings;
        bool built = buildArtMovie(files, art, movie, warnings, why);
        for (const std::string& w : warnings) err << "cmvtool make: " << w << "\n";
        if (!built) {
            err << "cmvtool make: " << why << "\n";
            return EXIT_INVALID;
        }
    }
    return writeOutput("make", output, serializeMovie(movie), out, err);
}
