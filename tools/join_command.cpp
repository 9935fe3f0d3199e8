/*
 * Implements `cmvtool join`. After the option checks it loads every FILE as a movie, passes them
 * in order to joinMovies, and writes the serialized result to OUT. Loading stops at the first file
 * that fails, and a refusal from joinMovies is reported before anything is written.
 */
#include "movie/join.h"
#include "movie/writer.h"
#include "platform/safe_text.h"
#include "tools/commands.h"

namespace {

const char* const JOIN_HELP = R"(usage: cmvtool join FILE... -o OUT

Writes the movie OUT: the FILEs played one after another. Each timeline
(ticks 0 to its latest cue end) starts at the tick after the previous one's,
and every tick plays the screen it played in its own FILE. Identical frames
are stored once. OUT keeps the first FILE's string tables, with the markers
of every FILE moved with their ticks. Refused: a FILE without cues, FILEs of
different widths or heights, and more than 1000 frames in all.
  -o, --output OUT   where to write the movie ("-": standard output)
FILE may be anything the viewer opens, made into a movie as the viewer makes
it. OUT is written to a temporary file beside it and renamed into place; it
may not be one of the FILEs.
exit status: 0 written, 1 a malformed movie or source, 2 usage or I/O error
)";

} // namespace

int joinCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, {{'o', "output", OptionSpec::Value::Required}}, parsed, why))
        return usageError("join", why, err);
    if (parsed.help) return out << JOIN_HELP, EXIT_OK;
    std::string output;
    // Output is the only option, so every given option is an -o and the last one given wins.
    for (const GivenOption& o : parsed.options) output = o.value;
    if (output.empty()) return usageError("join", "say where to write the movie with -o OUT", err);
    if (parsed.operands.empty()) return usageError("join", "expected the FILEs to join", err);
    // Checked before any file is loaded, so an OUT that names an input is refused without reading
    // the inputs.
    if (int status = refuseInputAsOutput("join", output, parsed.operands, err)) return status;
    // Sized once, before the loop: parts keeps pointers into this vector, which would dangle if
    // the vector grew afterwards.
    std::vector<MovieData> movies(parsed.operands.size());
    std::vector<JoinPart> parts;
    for (size_t i = 0; i < movies.size(); ++i) {
        uint64_t bytes = 0;
        if (int status = loadMovie("join", parsed.operands[i], movies[i], bytes, err)) return status;
        parts.push_back({&movies[i], safeText(parsed.operands[i])});
    }
    MovieData joined;
    if (!joinMovies(parts, joined, why)) {
        err << "cmvtool join: " << why << "; nothing was written\n";
        // Every refusal from joinMovies exits with EXIT_USAGE, never EXIT_INVALID.
        return EXIT_USAGE;
    }
    return writeOutput("join", output, serializeMovie(joined), out, err);
}
