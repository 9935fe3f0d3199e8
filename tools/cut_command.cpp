/*
 * Carries out the cut command: it reads the options, checks the tick range, loads the movie, then
 * cuts it and writes the result. loadEditedMovie both loads FILE and settles the output path,
 * whether from -o or from --in-place. planCut checks the cut against the loaded movie before
 * applyCut changes anything, so a range that cannot be cut leaves every file untouched. The whole
 * edited movie is serialized in memory and handed to writeOutput.
 */
#include "movie/cut.h"
#include "movie/timeline.h"
#include "movie/writer.h"
#include "platform/safe_text.h"
#include "tools/commands.h"

namespace {

const char* const CUT_HELP = R"(usage: cmvtool cut --from A --to B [--keep] FILE -o OUT
       cmvtool cut --from A --to B [--keep] --in-place FILE.cmv

Writes the movie OUT: FILE with ticks A to B (B not included) cut out of its
timeline, the later ticks moved back by B - A. A and B are ticks (10 ms) or
seconds such as 2.5s. At every tick left, OUT plays the screen FILE played
at the matching tick: cues wholly inside the range go, cues overlapping it
are shortened to the part outside it, and where the two sides meet a cue of
one tick shows the screen FILE showed there if the cues alone would not.
Markers inside the range go; later ones move with their ticks. Frames that
no cue shows any more are dropped and the rest renumbered (a movie without
cues keeps its frames). The timeline is ticks 0 to the latest cue end.
  --keep        keep only ticks A to B instead, starting at tick 0
  --in-place    write over FILE, which must be a movie file
  -o, --output OUT   where to write the movie ("-": standard output)
FILE may be anything the viewer opens, made into a movie as the viewer makes
it. OUT is a movie, written to a temporary file beside it and renamed into
place; it never replaces FILE unless --in-place asks for it.
exit status: 0 written, 1 a malformed movie or source, 2 usage or I/O error
)";

} // namespace

int cutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Static, so the option table is built once, however many times the command runs in one
    // process.
    static const std::vector<OptionSpec> options = {
        {'o', "output", OptionSpec::Value::Required},
        {0, "from", OptionSpec::Value::Required},
        {0, "to", OptionSpec::Value::Required},
        {0, "keep"},
        {0, "in-place"},
    };
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, options, parsed, why)) return usageError("cut", why, err);
    if (parsed.help) return out << CUT_HELP, EXIT_OK;
    std::string output;
    // -1 marks a bound not given; the check after the loop also refuses any negative value
    // parseTickText might produce.
    int64_t from = -1, to = -1;
    bool keep = false, inPlace = false;
    // Options are applied in the order given, so a repeated --from, --to or -o keeps its last
    // value.
    for (const GivenOption& o : parsed.options) {
        if (o.name == "output") output = o.value;
        if (o.name == "keep") keep = true;
        if (o.name == "in-place") inPlace = true;
        if (o.name == "from" || o.name == "to") {
            // The reference picks which bound this value fills, so both options share one parse
            // and one error message.
            int64_t& tick = o.name == "from" ? from : to;
            if (!parseTickText(o.value, tick))
                return usageError(
                    "cut", "--" + o.name + " '" + o.value + "' is not a tick or a time in seconds (2.5s)",
                    err);
        }
    }
    if (from < 0 || to < 0) return usageError("cut", "give the range with --from A --to B", err);
    // An empty range is refused: --from 5 --to 5 would cut nothing.
    if (to <= from) return usageError("cut", "the range must end after it starts (--to after --from)", err);
    if (parsed.operands.size() != 1) return usageError("cut", "expected one FILE", err);
    const std::string& file = parsed.operands[0];
    MovieData movie;
    // A nonzero status means loadEditedMovie has already reported the problem, so it is simply
    // returned.
    if (int status = loadEditedMovie("cut", file, inPlace, output, movie, err)) return status;
    CutPlan plan;
    // A failed plan is reported with the movie's file name and exits 2, before applyCut or any
    // write.
    if (!planCut(movie, from, to, keep, plan, why)) {
        err << "cmvtool cut: " << safeText(file) << ": " << why << "; nothing was written\n";
        return EXIT_USAGE;
    }
    // The plan is moved in because nothing reads it afterwards.
    applyCut(movie, std::move(plan));
    // writeOutput goes through a temporary file renamed into place, so with --in-place FILE is
    // replaced only once the new movie is complete.
    return writeOutput("cut", output, serializeMovie(movie), out, err);
}
