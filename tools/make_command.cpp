/*
 * Builds a movie from a text description, from ANSI art files, or from one terminal recording, and
 * writes it to -o OUT. makeCommand parses the options, reads every source once and decides each
 * one's kind with sourceKindOf. It then checks that the options and the mix of sources fit
 * together before importing. Recordings go through makeRecordingMovie while art and descriptions
 * are imported directly; every path reports through reportImport and ends in writeMadeMovie.
 * parseArtOption applies the art options into the shared ImportSettings, whose timing part holds
 * the recording options.
 */
#include "tools/make_command.h"
#include "tools/commands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "import/import_options.h"
#include "import/recognise.h"
#include "import/source.h"
#include "movie/writer.h"
#include "platform/safe_text.h"

namespace {

const char* const MAKE_HELP = R"(usage: cmvtool make -o OUT DESCRIPTION
       cmvtool make -o OUT [--hold TICKS] [--wrap pc|terminal]
                    [--scroll[=ROWS_PER_SECOND] | --baud N] ART.ans...
       cmvtool make -o OUT [--idle-limit SECONDS|none] [--speed X]
                    [--size COLSxROWS] RECORDING

Builds the movie OUT from a text description, or from ANSI art files (.ans,
or any file with a SAUCE record; also .asc .diz .nfo .ice). Each art file
becomes one frame; the frames play one after another, each for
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
are reported as warnings on standard error, with exit status 0. A single
file's SAUCE title, author, group, date and comment lines go into string
table 1 as "title=...", "author=..." and so on entries.

A description has one statement a line ('#' starts a comment line; inside a
frame every line is a '|' row, "colors" or "end"):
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
  marker TIME [LABEL]             a labelled place on the timeline at TIME (ticks
                                  or seconds), an entry "marker=TICK LABEL" of
                                  string table 1
Colours: black blue green cyan red magenta yellow white, or 0-7.
Cues that playback never draws as written are reported as warnings.
OUT may not be one of the inputs, nor a file that a description names.

A terminal recording (asciicast v3, v2 or v1, known by its JSON header or a
.cast name, or a ttyrec, known by its records or a .ttyrec or .tty name) is
played through a terminal emulator and sampled every 10 ms: each distinct
screen becomes a frame, shown from the tick it appears until the next change. A terminal larger than 80 x 25
keeps its top-left 80 x 25 cells; with more than 1000 distinct screens the
screen is sampled every k ticks, the smallest k that fits. Warnings go to stderr.
  --idle-limit SECONDS   cap every pause (default: the header's idle_time_limit;
                         "none" keeps every pause as recorded)
  --speed X              play X times faster (0.5 is half speed)
  --size COLSxROWS       the terminal's size, for a recording whose header does
                         not give it (ttyrec). Without it a ttyrec plays on
                         80 x 24, resized where its output asks for a size
                         (ESC[8;ROWS;COLSt).
An asciicast header's title, command and timestamp go into string table 1 as
"title=...", "command=..." and "date=..." entries, and a version 3 exit event
as "exit=STATUS".
exit status: 0 written, 1 a malformed source, 2 usage or I/O error
)";

bool isAnsName(const std::string& path) {
    // The suffix test ignores case: "PIC.ANS" is true, while "ans" (under four characters) and
    // "pic.ansi" are false.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ans";
}

// A positive, finite number, or nothing.
std::optional<double> positiveNumber(const std::string& text) {
    char* end = nullptr;
    // strtod must consume the whole text: "2" and "0.5" pass, while "2x", "inf", "nan", "0" and
    // "-1" give nothing.
    double v = std::strtod(text.c_str(), &end);
    // The empty check is needed because strtod on "" leaves end at the terminating NUL, which the
    // *end test alone would accept.
    if (text.empty() || *end || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

// What `source` is made from: its recognised kind, or by name (".ans" art),
// or a description when it is text; otherwise nothing, with `why`.
std::optional<SourceKind> sourceKindOf(const Input& source, std::string& why) {
    // Content recognition comes first; a recognised movie is not returned but falls through to the
    // name and text tests.
    Recognition r = recogniseBytes(source.name, source.bytes);
    if (r.kind && *r.kind != SourceKind::Movie) return *r.kind;
    if (isAnsName(source.name)) return SourceKind::Art;
    // Only the first TEXT_SNIFF_BYTES bytes decide whether the source counts as text.
    if (looksLikeText(std::string_view(source.bytes).substr(0, TEXT_SNIFF_BYTES)))
        return SourceKind::Description;
    why = source.name;
    // The message tells a recognised movie apart from bytes that nothing recognised.
    why += r.kind ? ": a movie already: make takes a description, ANSI art or a recording"
                  : ": not a movie, ANSI art, recording or description";
    return std::nullopt;
}

// Takes --scroll, --wrap or --baud into `art` (the last two as the viewer
// takes them); false with `why` for a bad value or a clash, and for any
// other option.
bool parseArtOption(const GivenOption& o, ImportSettings& settings, std::string& why) {
    using Show = ArtMovieOptions::Show;
    ArtMovieOptions& art = settings.art;
    // makeCommand handles every other option before calling here, so any name but these three is
    // reported as unknown.
    if (o.name != "scroll" && o.name != "baud" && o.name != "wrap")
        return why = "unknown option --" + o.name, false;
    // --wrap and --baud go to takeImportOption, whose returned text is empty on success. --baud
    // after --scroll is refused before that.
    if (o.name != "scroll") {
        if (o.name == "baud" && art.show == Show::Scroll)
            return why = "give --scroll or --baud, not both", false;
        why = takeImportOption("--" + o.name, o.value, settings);
        return why.empty();
    }
    // --scroll is refused here when art.show already holds Baud; otherwise it sets Scroll.
    if (art.show == Show::Baud) return why = "give --scroll or --baud, not both", false;
    art.show = Show::Scroll;
    // A bare --scroll keeps whatever rate art.rowsPerSecond already holds.
    if (!o.hasValue) return true;
    char* end = nullptr;
    double v = std::strtod(o.value.c_str(), &end);
    // The range test is negated so that NaN, for which both comparisons are false, is refused too.
    // The bounds themselves pass, and trailing text such as "10x" fails.
    if (o.value.empty() || *end || !(v >= MIN_SCROLL_ROWS_PER_SECOND && v <= MAX_SCROLL_ROWS_PER_SECOND))
        return why = "--scroll takes a speed from 0.1 to 1000 rows a second", false;
    art.rowsPerSecond = v;
    return true;
}

} // namespace

int reportImport(const std::string& command, bool made, const ImportResult& result, std::ostream& err) {
    // Warnings are printed whether or not the import succeeded.
    for (const std::string& w : result.warnings) err << "cmvtool " << command << ": " << safeText(w) << "\n";
    if (made) return EXIT_OK;
    err << "cmvtool " << command << ": " << safeText(result.error) << "\n";
    // ioError, as makeCommand sets it for an unreadable source, selects EXIT_USAGE; every other
    // failure gives EXIT_INVALID.
    return result.ioError ? EXIT_USAGE : EXIT_INVALID;
}

int writeMadeMovie(const std::string& command, const std::string& output, const MovieData& movie,
                   std::ostream& out, std::ostream& err) {
    int status = writeOutput(command, output, serializeMovie(movie), out, err);
    // Cue warnings come only after the file is written, so a failed write reports only its own
    // error.
    if (status == EXIT_OK)
        for (const std::string& warning : cueWarnings(movie))
            err << "cmvtool " << command << ": warning: " << warning << "\n";
    return status;
}

int makeRecordingMovie(const std::string& command, const Input& input, RecordingKind kind,
                       const RecordingOptions& timing, const std::string& output, std::ostream& out,
                       std::ostream& err) {
    ImportResult result;
    bool made = importRecording(input, kind, timing, result);
    int status = reportImport(command, made, result, err);
    // Writing happens only when reportImport returned EXIT_OK; otherwise its status is returned
    // unchanged.
    return status == EXIT_OK ? writeMadeMovie(command, output, result.movie, out, err) : status;
}

int makeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Static, so the table is built once. Only --scroll takes an optional value, which lets a bare
    // --scroll stand.
    static const std::vector<OptionSpec> options = {
        {'o', "output", OptionSpec::Value::Required},   {0, "hold", OptionSpec::Value::Required},
        {0, "idle-limit", OptionSpec::Value::Required}, {0, "speed", OptionSpec::Value::Required},
        {0, "wrap", OptionSpec::Value::Required},       {0, "scroll", OptionSpec::Value::Optional},
        {0, "baud", OptionSpec::Value::Required},       {0, "size", OptionSpec::Value::Required},
    };
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, options, parsed, why)) return usageError("make", why, err);
    if (parsed.help) return out << MAKE_HELP, EXIT_OK;
    std::string output;
    // These flags record which kinds of option appeared, so they can be checked against the
    // sources' kinds once those are known.
    bool holdGiven = false, artOptionGiven = false;
    ImportSettings settings;
    RecordingOptions& timing = settings.timing;
    bool timingGiven = false, sizeGiven = false;
    for (const GivenOption& o : parsed.options) {
        if (o.name == "output") {
            output = o.value;
        } else if (o.name == "hold" || o.name == "idle-limit") {
            std::string bad = takeImportOption("--" + o.name, o.value, settings);
            if (!bad.empty()) return usageError("make", bad, err);
            // hold and idle-limit share one parser, and the flags record which one was given,
            // since --hold needs art and --idle-limit needs a recording.
            holdGiven = holdGiven || o.name == "hold";
            timingGiven = timingGiven || o.name == "idle-limit";
        } else if (o.name == "size") {
            // --size also counts as a timing option, so the same check as --speed refuses it for
            // anything but a recording.
            timingGiven = sizeGiven = true;
            if (!parseTerminalSize(o.value, timing.width, timing.height))
                return usageError("make", "--size takes COLSxROWS, each from 1 to 1000", err);
        } else if (o.name == "speed") {
            timingGiven = true;
            std::optional<double> v = positiveNumber(o.value);
            if (!v) return usageError("make", "--speed takes a positive number", err);
            timing.speed = *v;
        } else if (!parseArtOption(o, settings, why)) {
            return usageError("make", why, err);
        } else {
            artOptionGiven = true;
        }
    }
    const std::vector<std::string>& sources = parsed.operands;
    if (output.empty()) return usageError("make", "say where to write the movie with -o OUT", err);
    if (sources.empty()) return usageError("make", "expected a description or .ans files", err);
    // Each source is read once, here; standard input ("-") may be one of them.
    std::vector<Input> inputs(sources.size());
    std::vector<SourceKind> kinds;
    for (size_t i = 0; i < sources.size(); ++i) {
        // A read failure is wrapped in an ImportResult with ioError set, so it is reported like
        // any other import failure and exits with EXIT_USAGE.
        if (!readInput(sources[i], inputs[i], why)) {
            ImportResult unread;
            unread.error = "cannot read " + sources[i] + ": " + why;
            unread.ioError = true;
            return reportImport("make", false, unread, err);
        }
        // why is reused: a failed kind check overwrites it with the source name and the reason.
        std::optional<SourceKind> kind = sourceKindOf(inputs[i], why);
        if (!kind) {
            err << "cmvtool make: " << safeText(why) << "\n";
            return EXIT_INVALID;
        }
        kinds.push_back(*kind);
    }
    size_t artCount = size_t(std::count(kinds.begin(), kinds.end(), SourceKind::Art));
    // Several sources must all be art, while a single source of any kind passes. Example: two .ans
    // files pass, but a .ans file with a description does not.
    if (artCount != sources.size() && sources.size() > 1)
        return usageError("make", "give one description, or only .ans files", err);
    // Mixing was refused above, so artCount 0 here means the sources are a single description or
    // recording.
    if (holdGiven && artCount == 0) return usageError("make", "--hold applies to .ans files only", err);
    if (artOptionGiven && artCount == 0)
        return usageError("make", "--wrap, --scroll and --baud apply to .ans files only", err);
    // The source count is checked against MAX_FRAMES before any import runs.
    if (sources.size() > size_t(MAX_FRAMES))
        return usageError("make", "a movie holds at most 1000 frames", err);
    // Only kinds[0] is examined: with more than one source all of them are art, so a recording is
    // always the single source.
    bool recording = kinds[0] == SourceKind::Asciicast || kinds[0] == SourceKind::Ttyrec;
    if (timingGiven && !recording)
        return usageError("make", "--idle-limit, --speed and --size apply to recordings only", err);
    // --size is refused for an asciicast as well, which leaves it for ttyrec alone.
    if (sizeGiven && kinds[0] != SourceKind::Ttyrec)
        return usageError("make", "--size applies to recordings whose header gives no size (ttyrec)", err);
    // OUT is checked against every source name before anything is imported.
    if (int status = refuseInputAsOutput("make", output, sources, err)) return status;
    if (recording)
        return makeRecordingMovie("make", inputs[0],
                                  kinds[0] == SourceKind::Asciicast ? RecordingKind::Asciicast
                                                                    : RecordingKind::Ttyrec,
                                  timing, output, out, err);
    ImportResult result;
    // The art path imports every input in order with the art settings; otherwise the single input
    // is a description.
    bool made = artCount > 0 ? importArt(inputs, settings.art, result) : importDescription(inputs[0], result);
    int status = reportImport("make", made, result, err);
    // The files a description names are known only after importing it, so OUT is checked against
    // them a second time here, before writing.
    if (status == EXIT_OK && kinds[0] == SourceKind::Description)
        status = refuseInputAsOutput("make", output, result.named, err);
    return status == EXIT_OK ? writeMadeMovie("make", output, result.movie, out, err) : status;
}
