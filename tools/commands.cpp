/*
 * Sends a cmvtool command line to the command that handles it. runCmvtool takes the first word as
 * the command name, answers --version, help and --help itself, and passes the remaining words to
 * the matching command function. Every command writes its messages through an escaping stream.
 * Commands that only print text also get an escaping result stream, while those that may write a
 * movie or picture to standard output get the raw one.
 */
#include "tools/commands.h"

#include "platform/safe_text.h"
#include "version.h"

namespace {

const char* const MAIN_HELP = R"(usage: cmvtool COMMAND [ARGS]

Makes, inspects and shares cellcine movies (.cmv files).

commands:
  info FILE...                      header, cues, string tables and duration
  check FILE...                     whether the viewer opens each FILE, and if not, why
  make -o OUT SOURCE...             build a movie from a description, .ans art or a recording
  export FORMAT FILE -o OUT         write the playback as an asciicast recording
                                    (--asciicast), a PNG picture (--png), an
                                    animated GIF (--gif) or a web page (--html)
  find [-i] [--regex] TEXT FILE...  the ticks at which the screen comes to show TEXT
  cut --from A --to B [--keep] FILE -o OUT
                                    cut ticks A to B out of the timeline (or keep only them)
  join FILE... -o OUT               play movies one after another
  redact [-i] [--regex] TEXT... FILE -o OUT
                                    paint TEXT over on every screen and in the strings
  rec OUT [-- COMMAND [ARG...]]     record a command on a terminal into a movie

Every command but make and rec takes anything the viewer opens (a movie,
ANSI art, a recording or a description), made into a movie as the viewer
makes it; make takes the sources a movie is made from.

'cmvtool help COMMAND' or 'cmvtool COMMAND --help' describes a command;
'cmvtool --version' prints the version.
exit status: 0 success, 1 a malformed movie or source, 2 a usage or I/O error
)";

} // namespace

int runCmvtool(const std::vector<std::string>& args, std::ostream& rawOut, std::ostream& rawErr) {
    // Messages quote file names and contents: every byte of them reaches the
    // terminal escaped. make, export, cut, join and redact may write a movie or
    // a picture to standard output, so theirs stays raw; they write no text
    // there but help and redact's count, which is plain.
    SafeTextStream err(rawErr), out(rawOut);
    // With no command at all, the main help goes to the error stream with a usage status; asking
    // for it with help, -h or --help instead prints it to the result stream and succeeds.
    if (args.empty()) {
        err << MAIN_HELP;
        return EXIT_USAGE;
    }
    const std::string& command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // The comma operator writes the version line first and then returns EXIT_OK.
    if (command == "--version") return out << "cmvtool " << CELLCINE_VERSION << "\n", EXIT_OK;
    // "help X" runs again as "X --help", so each command prints its own help. "help help" is left
    // to fall through to the main help below.
    if (command == "help" && rest.size() == 1 && rest[0] != "help")
        return runCmvtool({rest[0], "--help"}, rawOut, rawErr);
    // More than one name after help is refused rather than ignored.
    if (command == "help" && rest.size() > 1) {
        err << "cmvtool help: expected one command name\n";
        return EXIT_USAGE;
    }
    // Reached for a bare help as well as for "help help".
    if (command == "--help" || command == "-h" || command == "help") return out << MAIN_HELP, EXIT_OK;
    if (command == "info") return infoCommand(rest, out, err);
    if (command == "check") return checkCommand(rest, out, err);
    if (command == "make") return makeCommand(rest, rawOut, err);
    if (command == "export") return exportCommand(rest, rawOut, err);
    if (command == "find") return findCommand(rest, out, err);
    if (command == "cut") return cutCommand(rest, rawOut, err);
    if (command == "join") return joinCommand(rest, rawOut, err);
    if (command == "redact") return redactCommand(rest, rawOut, err);
    if (command == "rec") return recCommand(rest, out, err);
    // The unknown name came from the user, so it is escaped before being quoted back.
    err << "cmvtool: unknown command \"" << safeText(command) << "\"\n" << MAIN_HELP;
    return EXIT_USAGE;
}
