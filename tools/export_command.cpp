/*
 * Carries out the export command, which writes a movie in one of six forms. It first reads every
 * option and records which ones were given. Only after that does it check that exactly one format
 * was chosen and that each option belongs to that format, so the order of flags on the command
 * line never matters. It then refuses an output that is the input and loads the movie. PNG and GIF
 * are handed to helpers that do their own writing. ANS art is built in memory and written in one
 * piece, while the animation, the web page and the asciicast recording are streamed through
 * streamOutput. Warnings an exporter collects are printed after it finishes.
 */
#include "tools/commands.h"

#include <algorithm>
#include <charconv>

#include "export/ans_export.h"
#include "export/ansimation_export.h"
#include "export/asciicast.h"
#include "export/html.h"
#include "import/ansi_movie.h"
#include "import/sauce.h"
#include "movie/timeline.h"
#include "platform/safe_text.h"
#include "tools/picture_export.h"

namespace {

const char* const EXPORT_HELP = R"(usage: cmvtool export --asciicast FILE -o OUT
       cmvtool export --png FILE -o OUT.png [--frame N | --tick T]
       cmvtool export --gif FILE -o OUT.gif [--min-delay TICKS]
       cmvtool export --html FILE -o OUT.html [--title TEXT] [--poster TICK]
                      [--autoplay] [--loop] [--speed X]
       cmvtool export --ans FILE -o OUT.ans [--frame N | --tick T] [--utf8]
       cmvtool export --ansimation FILE -o OUT.ans [--baud N]

Writes FILE to OUT ('-' for standard output) in one of six forms. FILE may
be anything the viewer opens: ANSI art, a recording or a description is made
into a movie in memory exactly as the viewer makes it.

--asciicast  Plays FILE's timeline off-screen as an asciicast v2 recording
             of an 80 x 25 terminal: one event for each tick that changes
             the screen, at tick x 0.01 seconds, in UTF-8 with SGR colours,
             and a last event when playback ends.
--png        One screen as a 640 x 400 picture in the PC's VGA 8 x 16 font
             and palette:
  --frame N  frame N of the file (0-based), all 80 x 25 cells; the default
             is frame 0.
  --tick T   the screen as playback shows it at the end of tick T, starting
             from a screen cleared to black.
--gif        The whole playback as an animated GIF that loops forever. Ticks
             that show the same picture make one frame whose delay is their
             count of ticks (a tick is the GIF's 1/100 s), so the GIF lasts
             exactly as long as playback. A hold longer than 655.35 s goes
             on in further frames that change nothing.
  --min-delay TICKS
             Most browsers show a frame shorter than 2/100 s as 10/100 s,
             slowing fast passages down. With --min-delay 2, a picture shown
             for fewer ticks is skipped and the next picture takes over its
             ticks, so the total length stays exact (the last frame keeps
             its own). The default, 1, keeps every picture.
--html       One web page that plays the movie: the player, the movie
             (deflated) and the font in a single file that loads nothing
             else, so it works offline and from disk. At scale 1 its
             picture is 640 x 400 and equals --png --tick T at every tick.
  --title TEXT
             the page's title; by default the text after "title=" in the
             movie's first string-table entry that starts so, else the
             file's name.
  --poster TICK
             the screen shown before playing: playback's at the end of
             TICK (0 by default). Playing starts from tick 0.
  --autoplay start playing as soon as the page opens.
  --loop     start over at the end.
  --speed X  play X times as fast (0.1 to 100; 1 by default).
--ans        One screen as ANSI art, the movie's width x height of it: CP437
             glyphs, SGR colours (30-37, 40-47, 1 for bright), then a SAUCE
             record (title, author and group from string table 1's "title=",
             "author=" and "group=" entries, cut to their fields with a
             warning; today's date; the width and rows; the font IBM VGA).
             Glyphs 9, 10, 13, 26 and 27, which readers take for controls,
             are written as the nearest glyph that can travel, with a
             warning. The screen: --frame N or --tick T as for --png; by
             default the screen at tick 0, or frame 0 of a movie without cues.
  --utf8     the same picture for today's terminals instead: UTF-8 glyphs,
             the same colours, a reset and a newline after each row, no
             SAUCE; `cat OUT` shows it as the viewer does.
--ansimation The whole playback as one ANSI animation: the first screen
             drawn whole, then each change of screen as cursor moves and the
             cells that change, padded with carriage returns so that at the
             baud rate each screen is complete at its tick (`cmvtool make
             --baud N` of it shows each screen at its tick, within one). A
             warning names the ticks whose change needs more bytes than its
             time allows; those show late.
  --baud N   the rate the animation is timed for (1 to 100000000 bits a
             second, 10 a byte; 28800 by default).
exit status: 0 written, 1 FILE is not a valid movie, nor anything the
             viewer opens, 2 usage or I/O error (including a frame, tick or
             poster outside FILE)
)";

} // namespace

int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const std::vector<OptionSpec> options = {
        {'o', "output", OptionSpec::Value::Required},  {0, "asciicast", OptionSpec::Value::None},
        {0, "png", OptionSpec::Value::None},           {0, "gif", OptionSpec::Value::None},
        {0, "frame", OptionSpec::Value::Required},     {0, "tick", OptionSpec::Value::Required},
        {0, "min-delay", OptionSpec::Value::Required}, {0, "html", OptionSpec::Value::None},
        {0, "title", OptionSpec::Value::Required},     {0, "poster", OptionSpec::Value::Required},
        {0, "autoplay", OptionSpec::Value::None},      {0, "loop", OptionSpec::Value::None},
        {0, "speed", OptionSpec::Value::Required},     {0, "ans", OptionSpec::Value::None},
        {0, "utf8", OptionSpec::Value::None},          {0, "ansimation", OptionSpec::Value::None},
        {0, "baud", OptionSpec::Value::Required},
    };
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, options, parsed, why)) return usageError("export", why, err);
    if (parsed.help) return out << EXPORT_HELP, EXIT_OK;
    std::string output;
    std::vector<std::string> formats;
    PngChoice png;
    std::string pngOption; // "--frame" or "--tick" when given
    GifOptions gif;
    bool minDelayGiven = false;
    HtmlOptions html;
    std::string htmlOption; // the last option given that only --html takes
    bool titleGiven = false;
    bool utf8 = false;
    AnsimationOptions ansimation;
    bool baudGiven = false;
    // Options are applied in order: a repeated option that takes a value keeps its last value.
    for (const GivenOption& o : parsed.options) {
        // Scratch number for the options parsed as integers; each branch copies it where it
        // belongs.
        int64_t n = 0;
        if (o.name == "output") {
            output = o.value;
        } else if (o.name == "asciicast" || o.name == "png" || o.name == "gif" || o.name == "html" ||
                   o.name == "ans" || o.name == "ansimation") {
            // Naming the same format twice counts once. Two different formats are refused later,
            // after every option has been read.
            if (std::find(formats.begin(), formats.end(), o.name) == formats.end()) formats.push_back(o.name);
        } else if (o.name == "frame" || o.name == "tick") {
            // Repeating the same one of --frame and --tick is allowed, but mixing them is refused.
            if (!pngOption.empty() && pngOption != "--" + o.name)
                return usageError("export", "give --frame or --tick, not both", err);
            if (!parseNumberIn(o.value, 0, INT32_MAX, n))
                return usageError("export", "--" + o.name + " takes a whole number from 0 to 2147483647",
                                  err);
            pngOption = "--" + o.name;
            // The first value says whether n counts ticks (--tick) rather than a frame (--frame).
            png = {o.name == "tick", n};
        } else if (o.name == "utf8") {
            utf8 = true;
        } else if (o.name == "baud") {
            // The number is parsed straight into the animation settings, so the default rate of
            // 28800 stays unless --baud is given.
            if (!parseNumberIn(o.value, MIN_BAUD, MAX_BAUD, ansimation.baud))
                return usageError("export", "--baud takes a whole number from 1 to 100000000", err);
            baudGiven = true;
        } else if (o.name == "min-delay") {
            // The upper bound is GIF_MAX_DELAY, which the error message gives as 65535.
            if (!parseNumberIn(o.value, 1, GIF_MAX_DELAY, n))
                return usageError("export", "--min-delay takes a number of ticks from 1 to 65535", err);
            gif.minDelay = int(n);
            minDelayGiven = true;
        } else {
            htmlOption = "--" + o.name;
            if (o.name == "title") {
                // pageText is applied because the title goes into the web page.
                html.title = pageText(o.value);
                titleGiven = true;
            } else if (o.name == "poster") {
                if (!parseNumberIn(o.value, 0, INT32_MAX, html.poster))
                    return usageError("export", "--poster takes a whole number from 0 to 2147483647", err);
            } else if (o.name == "autoplay") {
                html.autoplay = true;
            } else if (o.name == "loop") {
                html.loop = true;
            } else if (o.name == "speed") {
                double v = 0;
                // from_chars must consume the whole value, so "2x" is refused. The negated range
                // test also rejects a NaN parsed from "nan", since every comparison with NaN is
                // false.
                auto [end, ec] = std::from_chars(o.value.data(), o.value.data() + o.value.size(), v);
                if (o.value.empty() || ec != std::errc() || end != o.value.data() + o.value.size() ||
                    !(v >= HTML_MIN_SPEED && v <= HTML_MAX_SPEED))
                    return usageError("export", "--speed takes a number from 0.1 to 100", err);
                html.speed = v;
            }
        }
    }
    if (formats.empty())
        return usageError("export",
                          "choose a format: --asciicast, --png, --gif, --html, --ans or --ansimation", err);
    if (formats.size() > 1) return usageError("export", "choose one format, not several", err);
    const std::string& format = formats[0];
    // Checked only now, once the format is known, so --frame before --png and --frame after --png
    // are treated alike.
    if (!pngOption.empty() && format != "png" && format != "ans")
        return usageError("export", pngOption + " applies to --png and --ans only", err);
    if (utf8 && format != "ans") return usageError("export", "--utf8 applies to --ans only", err);
    if (baudGiven && format != "ansimation")
        return usageError("export", "--baud applies to --ansimation only", err);
    if (minDelayGiven && format != "gif")
        return usageError("export", "--min-delay applies to --gif only", err);
    if (!htmlOption.empty() && format != "html")
        return usageError("export", htmlOption + " applies to --html only", err);
    // Zero operands and several operands get different messages.
    if (parsed.operands.empty()) return usageError("export", "expected a movie file", err);
    if (parsed.operands.size() > 1) return usageError("export", "expected one movie file", err);
    // Refused because there is no default output; "-" must be given explicitly for standard
    // output.
    if (output.empty())
        return usageError("export", "say where to write it with -o OUT (- for standard output)", err);
    const std::string& input = parsed.operands[0];
    // Done before loading, so an output that would overwrite the input fails fast, even through a
    // symlink or a hard link.
    if (int status = refuseInputAsOutput("export", output, {input}, err)) return status;
    MovieData movie;
    uint64_t bytes = 0;
    // loadMovie reports its own failures; PNG and GIF then take over entirely, including their
    // choice of screen and their writing.
    if (int status = loadMovie("export", input, movie, bytes, err)) return status;
    if (format == "png") return writePngExport(movie, input, png, output, out, err);
    if (format == "gif") return writeGifExport(movie, gif, output, out, err);
    std::vector<std::string> warnings;
    // Prints the collected warnings, escaped. It runs after an export finishes, so the warnings
    // follow any messages from the write itself.
    auto warn = [&] {
        for (const std::string& w : warnings) err << "cmvtool export: warning: " << safeText(w) << "\n";
    };
    if (format == "ans") {
        // By default the screen playback starts with, or the first frame of a movie that plays nothing.
        if (pngOption.empty()) png = {!movie.cues.empty() || movie.frameCount == 0, 0};
        Frame screen;
        // chooseScreen reports a frame or tick outside the movie and returns its status.
        if (int status = chooseScreen(movie, input, png, screen, err)) return status;
        // ANS output is small, so it is built whole here and written with writeOutput rather than
        // streamed.
        std::string bytes = exportAns(movie, screen, AnsExportOptions{utf8, sauceDateToday()}, warnings);
        warn();
        return writeOutput("export", output, bytes, out, err);
    }
    if (format == "ansimation") {
        // The date is set just before streaming, since the SAUCE record is written as part of the
        // animation.
        ansimation.date = sauceDateToday();
        int status = streamOutput(
            "export", output,
            [&](const ByteSink& sink, std::string& why) {
                return exportAnsimation(movie, ansimation, sink, warnings, why);
            },
            out, err);
        // Warnings are printed whether or not the stream succeeded.
        warn();
        return status;
    }
    if (format == "html") {
        // The last tick played is one less than the count: with 300 ticks played, --poster 0 to
        // 299 is accepted and 300 is refused.
        int64_t last = ticksPlayed(movie) - 1;
        if (html.poster > last) {
            err << "cmvtool export: --poster " << html.poster << " is past the end of " << safeText(input)
                << ", whose playback runs from tick 0 to " << last << "\n";
            return EXIT_USAGE;
        }
        // Only the part after the last slash is kept: "art/intro.cmv" gives "intro.cmv".
        size_t slash = input.find_last_of('/');
        html.fileName = pageText(slash == std::string::npos ? input : input.substr(slash + 1));
        // The default title applies only when --title is absent, so an explicit empty --title
        // stays empty.
        if (!titleGiven) html.title = defaultHtmlTitle(movie, input);
        return streamOutput(
            "export", output,
            [&](const ByteSink& sink, std::string& why) { return exportHtml(movie, html, sink, why); }, out,
            err);
    }
    // The only format left here is asciicast.
    return streamOutput(
        "export", output,
        [&](const ByteSink& sink, std::string&) {
            // Each event line goes straight to the sink as it is produced. The producer reports
            // success because this path has no failure of its own to pass on.
            streamAsciicast(movie, [&](const std::string& line) { sink(line); });
            return true;
        },
        out, err);
}
