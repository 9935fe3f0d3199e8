#include "tools/commands.h"

#include "platform/file.h"
#include "tools/timeline.h"

namespace {

const char* const CHECK_HELP = R"(usage: cmvtool check FILE

Reads FILE exactly as the viewer's loader does. A valid movie is reported
with warnings about cues that will not show what their author meant; an
invalid one is reported with the field and byte offset where it goes wrong.
The viewer opens movies for reading and writing: a valid file that cannot be
opened that way is reported as not loadable.
exit status: 0 valid, 1 invalid or not loadable, 2 usage or I/O error
)";

} // namespace

int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, {}, parsed, why)) return usageError("check", why, err);
    if (parsed.help) return out << CHECK_HELP, EXIT_OK;
    const std::vector<std::string>& files = parsed.operands;
    if (files.size() != 1) return usageError("check", "expected one movie file", err);
    MovieData movie;
    uint64_t bytes = 0;
    if (int status = loadMovie("check", files[0], movie, bytes, err)) return status;
    File writable;
    if (!writable.open(files[0].c_str(), File::Mode::ReadWrite, &why)) {
        err << "cmvtool check: " << files[0]
            << " is a valid movie, but the viewer opens movies for reading and "
            << "writing and cannot open it that way: " << why << "\n";
        return EXIT_INVALID;
    }
    out << files[0] << ": valid: " << movie.frameCount << " frames, " << movie.width << " x " << movie.height
        << ", " << movie.cues.size() << " cues, " << ticksPlayed(movie) << " ticks\n";
    if (movie.frameCount == 0) out << "warning: no frames: the viewer's frame keys need at least one\n";
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        std::string note = cueNote(movie, movie.cues[i]);
        if (!note.empty() && movie.cues[i].frame != -1) out << "warning: cue " << i << ": " << note << "\n";
    }
    return EXIT_OK;
}
