/*
 * Runs the check command: for each operand, loadMovie reads and converts it as the viewer would,
 * then the frame count, size, cues and ticks are printed to standard output, and notes and
 * warnings go to standard error. Each file yields an exit status, and the command returns the
 * highest of them. Passing a count pointer to loadMovie makes a movie take the parse path, which
 * also reports how many bytes follow its string tables.
 */
#include "tools/commands.h"

#include <algorithm>

#include "movie/timeline.h"
#include "platform/safe_text.h"

namespace {

const char* const CHECK_HELP = R"(usage: cmvtool check FILE...

Reads each FILE exactly as the viewer opens it (a movie, ANSI art, a
recording or a description, the others made into a movie as the viewer makes
them) and prints one line for it: a valid one on standard output, with the
kind it was recognised as, an invalid one on standard error with the reason
(for a movie, the field and byte offset where it goes wrong). Warnings about cues that will
not show what their author meant, and bytes the viewer ignores after the
string tables, go to standard error.
exit status: the worst of the files: 0 valid, 1 invalid, 2 usage or I/O error
)";

// Checks one file, reporting to `out` and `err`; returns its exit status.
int checkFile(const std::string& file, std::ostream& out, std::ostream& err) {
    MovieData movie;
    uint64_t bytes = 0, ignored = 0;
    SourceKind kind = SourceKind::Movie;
    // Giving &ignored skips loadMovie's shortcut for movies, so a movie is parsed again and the
    // bytes left after its string tables are counted; any failure status is returned as it stands.
    if (int status = loadMovie("check", file, movie, bytes, err, &ignored, &kind)) return status;
    out << safeText(file) << ": valid " << sourceKindName(kind) << ": "
        << counted(uint64_t(movie.frameCount), "frame", "frames") << ", " << movie.width << " x "
        << movie.height << ", " << counted(movie.cues.size(), "cue", "cues") << ", "
        << counted(uint64_t(ticksPlayed(movie)), "tick", "ticks") << "\n";
    // Only a movie that was parsed again sets this; converted sources always report 0.
    if (ignored > 0)
        err << "cmvtool check: " << safeText(file) << ": note: " << counted(ignored, "byte", "bytes")
            << " after the string tables " << (ignored == 1 ? "is" : "are") << " ignored\n";
    // A movie with no frames is still reported valid; the warning does not change the status.
    if (movie.frameCount == 0)
        err << "cmvtool check: " << safeText(file)
            << ": warning: no frames: the viewer's frame keys need at least one\n";
    for (const std::string& warning : cueWarnings(movie))
        err << "cmvtool check: " << safeText(file) << ": warning: " << warning << "\n";
    return EXIT_OK;
}

} // namespace

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, {}, parsed, why)) return usageError("check", why, err);
    // The comma operator prints the help and then returns EXIT_OK.
    if (parsed.help) return out << CHECK_HELP, EXIT_OK;
    if (parsed.operands.empty()) return usageError("check", "expected a movie file", err);
    int worst = EXIT_OK;
    // Every file is checked even after one fails, and std::max keeps the worst, since the statuses
    // rise from 0 valid through 1 invalid to 2 usage or I/O error.
    for (const std::string& file : parsed.operands) worst = std::max(worst, checkFile(file, out, err));
    return worst;
}
