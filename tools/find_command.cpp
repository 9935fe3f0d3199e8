/*
 * Searches movies for text shown in a screen row and prints each hit as FILE:WHERE:ROW: followed
 * by that row's text. findCommand parses the options and converts the typed text to CP437. It then
 * builds either a case-aware SearchText or a compiled regex matcher, imports each file as the
 * viewer would, and hands the movie to findIn. findIn either scans the stored frames, when there
 * are no cues, or sweeps the played timeline, where regex and plain text use different sweep
 * functions.
 */
#include <algorithm>

#include "import/recognise.h"
#include "import/utf8.h"
#include "movie/redact.h"
#include "movie/search.h"
#include "movie/timeline.h"
#include "platform/safe_text.h"
#include "screen/cp437.h"
#include "tools/commands.h"

namespace {

const char* const FIND_HELP = R"(usage: cmvtool find [-i] [--regex] TEXT FILE...

Prints FILE:TICK:ROW: and the text of the row for each tick at which a row
of the screen playback shows comes to hold TEXT, where the screen before
showed no match in that place: a match shown over many ticks is printed
once, at its first. Rows count from 1. FILE may be a movie, ANSI art, a
recording or a description, made into a movie as the viewer makes it (tall
art scrolls). A movie without cues is searched frame by
frame: FILE:frame K:ROW: (frames count from 1).
TEXT is matched against the cells' CP437 glyphs within one row; without a
capital letter it matches either case.
  -i, --ignore-case    match either case, capitals or not
  --regex              TEXT is a POSIX extended regular expression, matched
                       against each row's text without its trailing blanks
exit status: 0 something was found, 1 nothing was, 2 a usage or input error
)";

// Row `row`'s shown cells as UTF-8, without trailing blanks.
std::string rowText(const Frame& screen, int row, uint32_t width) {
    std::string text;
    // Cells past the screen's own column count are never read, even when the movie declares a
    // wider width.
    int cols = int(std::min<uint32_t>(width, SCREEN_COLS));
    while (cols > 0 && (screen.at(row, cols - 1).ch == ' ' || screen.at(row, cols - 1).ch == 0)) --cols;
    for (int col = 0; col < cols; ++col) appendUtf8(text, cp437ToUnicode(screen.at(row, col).ch));
    return text;
}

// Prints every match in `movie`, of `regex` when given, else of `text`;
// returns whether there was one.
bool findIn(const std::string& file, const MovieData& movie, const SearchText& text, const TextMatcher* regex,
            std::ostream& out) {
    std::string name = safeText(file);
    // Rows print counted from 1 (row + 1) while the loops count from 0, and the row text comes
    // from the same screen the match was found on.
    auto print = [&](const std::string& where, int row, const Frame& screen) {
        out << name << ':' << where << ':' << row + 1 << ": " << safeText(rowText(screen, row, movie.width))
            << '\n';
    };
    bool found = false;
    // Without cues there is no timeline to play, so each stored frame is searched on its own and
    // every matching row of every frame is printed; a match repeated in consecutive frames is
    // printed once per frame.
    if (movie.cues.empty()) {
        // Rows beyond SCREEN_ROWS are not searched, even when the header's height is larger.
        int rows = int(std::min<uint32_t>(movie.height, SCREEN_ROWS));
        for (size_t f = 0; f < movie.frames.size(); ++f)
            for (int row = 0; row < rows; ++row)
                if (regex ? !rowMatches(*regex, movie.frames[f], row, movie.width).empty()
                          : text.matchesInRow(movie.frames[f], row, int(movie.width)).any()) {
                    // Frames are reported from 1 (f + 1), so frame index 0 prints as "frame 1".
                    print("frame " + std::to_string(f + 1), row, movie.frames[f]);
                    found = true;
                }
        return found;
    }
    if (regex) {
        sweepMatcherAppearances(movie, *regex, [&](int64_t tick, int row, const Frame& screen) {
            print(std::to_string(tick), row, screen);
            // Records the match and returns true in one expression, the same value the literal
            // sweep's callback returns below.
            return found = true;
        });
        return found;
    }
    // The literal-text sweep plays the frames and cues through a TimelinePainter, starting from a
    // cleared screen and ending at the last played tick, ticksPlayed(movie) - 1.
    TimelinePainter painter(movie.frames.data(), movie.frames.size(), movie.width, movie.height, movie.cues);
    sweepMatches(painter, clearedScreen(), ticksPlayed(movie) - 1, movie.width, movie.height, text,
                 [&](int64_t tick, int row, const Frame& screen) {
                     print(std::to_string(tick), row, screen);
                     found = true;
                     return true;
                 });
    return found;
}

} // namespace

int findCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, {{'i', "ignore-case"}, {0, "regex"}}, parsed, why))
        return usageError("find", why, err);
    // Help is printed before operands are checked, so --help alone needs no TEXT or FILE.
    if (parsed.help) return out << FIND_HELP, EXIT_OK;
    if (parsed.operands.size() < 2) return usageError("find", "expected the text to find and a file", err);
    const std::string& typed = parsed.operands[0];
    if (typed.empty()) return usageError("find", "the text to find is empty", err);
    std::string cp437;
    // possible is false when the typed text does not convert to CP437. The search is then skipped
    // for every file below, but each file is still imported, so unreadable inputs are still
    // reported.
    bool possible = utf8ToCp437Text(typed, cp437);
    // True when the option was given at least once under that long name; repeating it changes
    // nothing.
    auto given = [&](const char* name) {
        return std::any_of(parsed.options.begin(), parsed.options.end(),
                           [&](const GivenOption& o) { return o.name == name; });
    };
    // -i forces either-case matching; otherwise smartCase decides from the converted text, which
    // the help describes as either-case when there is no capital.
    SearchText text = given("ignore-case") ? SearchText(cp437, true) : SearchText::smartCase(cp437);
    std::unique_ptr<TextMatcher> regex;
    if (given("regex") && possible) {
        // The regex takes its case rule from text, so -i and the smart-case choice govern both
        // kinds of search alike.
        regex = regexMatcher(cp437, text.ignoresCase(), why);
        if (!regex)
            return usageError("find", "'" + typed + "' is not an extended regular expression: " + why, err);
    }
    bool found = false, failed = false;
    for (size_t i = 1; i < parsed.operands.size(); ++i) {
        const std::string& file = parsed.operands[i];
        ImportResult result;
        Recognition recognition;
        if (!importRecognised(file, viewerImportSettings(), result, recognition)) {
            err << "cmvtool find: " << safeText(result.error) << "\n";
            failed = true;
            continue;
        }
        if (possible && findIn(file, result.movie, text, regex.get(), out)) found = true;
    }
    // An import failure outranks any match: one file matching while another fails to import gives
    // EXIT_USAGE. Only when every import succeeds does a match choose EXIT_OK over EXIT_INVALID.
    return failed ? EXIT_USAGE : found ? EXIT_OK : EXIT_INVALID;
}
