/*
 * Implements the redact subcommand: it reads the options, turns each TEXT operand into a plain or
 * regular-expression matcher, loads FILE as an editable movie, has redactMovie paint over every
 * match with the chosen glyph, then serializes and writes the result. The matchers are built
 * before the movie is loaded, so a malformed TEXT or pattern is a usage error reported without
 * reading FILE. The count of matches, screens and strings is printed only once the write has
 * succeeded.
 */
#include <algorithm>

#include "import/utf8.h"
#include "movie/redact.h"
#include "movie/writer.h"
#include "platform/safe_text.h"
#include "screen/cp437.h"
#include "tools/commands.h"

namespace {

constexpr uint8_t DEFAULT_GLYPH = 219; // full block

const char* const REDACT_HELP = R"(usage: cmvtool redact [-i] [--regex] [--with GLYPH] TEXT... FILE -o OUT
       cmvtool redact [-i] [--regex] [--with GLYPH] TEXT... --in-place FILE.cmv

Writes the movie OUT: FILE with every cell of every match of each TEXT
painted over with GLYPH (default a full block), in the cell's own colours,
on every screen playback shows. TEXT is matched as 'cmvtool find' matches
it: within one row, by CP437 glyphs, either case unless it holds a capital
letter. A match composed from several frames (text under a cue whose blanks
show through, a word finished by an overlay) is painted in whichever frames
supply its cells, so that no screen at any tick shows it; matches inside any
frame of the store, shown or not, go too. Entries of both string tables that
hold a match (a title, a marker's label, a command) get GLYPH for each
character of it. Says how many matches it found, on how many screens, and in
how many strings; then checks OUT, which 'cmvtool find' of each TEXT (with
the same -i and --regex) finds nothing in.
  -i, --ignore-case  match either case, capitals or not
  --regex            each TEXT is a POSIX extended regular expression, matched
                     against each row's text without its trailing blanks
  --with GLYPH       the glyph to paint with: one character with a CP437
                     glyph, not a space
  --in-place         write over FILE, which must be a movie file
  -o, --output OUT   where to write the movie ("-": standard output)
FILE may be anything the viewer opens, made into a movie as the viewer makes
it. OUT is written to a temporary file beside it and renamed into place; it
never replaces FILE unless --in-place asks for it.
exit status: 0 written, 1 a malformed source, or matches that could not be
painted over (nothing is written then), 2 usage or I/O error
)";

// Joins the count to the right word form: 1 gives "1 match", while 0 and 2 give "0 matches" and "2
// matches".
std::string plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The single CP437 glyph `text` names, or -1.
int glyphOf(const std::string& text) {
    size_t at = 0;
    std::optional<char32_t> c = nextUtf8(text, at);
    // Rejects any text that is not exactly one decodable character: empty text, bad UTF-8, or a
    // second character left after the first.
    if (!c || at != text.size()) return -1;
    // Code points below 0x80 are used as their own CP437 byte; any other code point goes through
    // the reverse table lookup.
    return *c < 0x80 ? int(*c) : cp437FromUnicode(*c);
}

} // namespace

int redactCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const std::vector<OptionSpec> options = {
        {'o', "output", OptionSpec::Value::Required}, {'i', "ignore-case"}, {0, "regex"},
        {0, "with", OptionSpec::Value::Required},     {0, "in-place"},
    };
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, options, parsed, why)) return usageError("redact", why, err);
    // The comma operator prints the help and then returns EXIT_OK, so no other option or operand
    // is checked.
    if (parsed.help) return out << REDACT_HELP, EXIT_OK;
    std::string output;
    bool ignoreCase = false, regex = false, inPlace = false;
    uint8_t glyph = DEFAULT_GLYPH;
    // Options are read in the order given, so a repeated --with or -o keeps its last value.
    for (const GivenOption& o : parsed.options) {
        if (o.name == "output") output = o.value;
        if (o.name == "ignore-case") ignoreCase = true;
        if (o.name == "regex") regex = true;
        if (o.name == "in-place") inPlace = true;
        if (o.name == "with") {
            int g = glyphOf(o.value);
            // Rejects the -1 that glyphOf returns for no glyph, byte 0, and a space.
            if (g <= 0 || g == ' ')
                return usageError("redact", "--with takes one character with a CP437 glyph, not a space",
                                  err);
            glyph = uint8_t(g);
        }
    }
    // At least one TEXT and then FILE are needed; FILE is always the last operand.
    if (parsed.operands.size() < 2)
        return usageError("redact", "expected the text to paint over and a file", err);
    const std::string file = parsed.operands.back();
    std::vector<std::unique_ptr<TextMatcher>> matchers;
    // Every operand except the last is a TEXT to paint over.
    for (size_t i = 0; i + 1 < parsed.operands.size(); ++i) {
        const std::string& typed = parsed.operands[i];
        if (typed.empty()) return usageError("redact", "a text to paint over is empty", err);
        std::string cp437;
        // A character without a CP437 glyph is on no screen and in no string.
        if (!utf8ToCp437Text(typed, cp437)) continue;
        // With -i, case is always ignored; otherwise smartCase decides from the text, so "foo"
        // also matches "FOO", while "Foo" matches only that exact case.
        SearchText smart = ignoreCase ? SearchText(cp437, true) : SearchText::smartCase(cp437);
        if (!regex) {
            matchers.push_back(plainMatcher(smart));
            continue;
        }
        // The regex gets the same case choice as the plain matcher, so smart case applies to
        // patterns too; on failure `why` holds the reason.
        std::unique_ptr<TextMatcher> m = regexMatcher(cp437, smart.ignoresCase(), why);
        if (!m)
            return usageError("redact", "'" + typed + "' is not an extended regular expression: " + why, err);
        matchers.push_back(std::move(m));
    }
    MovieData movie;
    // Any nonzero status from loading is returned unchanged; the loader is also given --in-place
    // and the output name to check against FILE.
    if (int status = loadEditedMovie("redact", file, inPlace, output, movie, err)) return status;
    RedactCount count;
    // When a match cannot be painted over, the command stops before writing, so neither OUT nor
    // FILE is touched.
    if (!redactMovie(movie, matchers, glyph, count, why)) {
        err << "cmvtool redact: " << safeText(file) << ": " << why << "; nothing was written\n";
        return EXIT_INVALID;
    }
    int status = writeOutput("redact", output, serializeMovie(movie), out, err);
    // When the movie goes to standard output, the summary goes to the error stream so that it does
    // not corrupt the movie bytes.
    if (status == EXIT_OK)
        (output == "-" ? err : out) << "painted over " << plural(count.matches, "match", "matches") << " on "
                                    << plural(count.screens, "screen", "screens") << " and in "
                                    << plural(count.strings, "string", "strings") << "\n";
    return status;
}
