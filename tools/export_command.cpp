#include "tools/commands.h"

#include "tools/timeline.h"

namespace {

const char* const EXPORT_HELP = R"(usage: cmvtool export --asciicast FILE -o OUT

Plays FILE's timeline off-screen and writes it to OUT ('-' for standard
output) as an asciicast v2 recording of an 80 x 25 terminal: one event for
each tick that changes the screen, at tick x 0.01 seconds, in UTF-8 with SGR
colours, and a last event when playback ends.
exit status: 0 written, 1 FILE is not a valid movie, 2 usage or I/O error
)";

} // namespace

int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const std::vector<OptionSpec> options = {
        {'o', "output", OptionSpec::Value::Required},
        {0, "asciicast", OptionSpec::Value::None},
    };
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, options, parsed, why)) return usageError("export", why, err);
    if (parsed.help) return out << EXPORT_HELP, EXIT_OK;
    std::string output;
    bool asciicast = false;
    for (const GivenOption& o : parsed.options) {
        if (o.name == "output")
            output = o.value;
        else if (o.name == "asciicast")
            asciicast = true;
    }
    if (!asciicast) return usageError("export", "choose a format: --asciicast is the one there is", err);
    if (parsed.operands.empty()) return usageError("export", "expected a movie file", err);
    if (parsed.operands.size() > 1) return usageError("export", "expected one movie file", err);
    if (output.empty())
        return usageError("export", "say where to write the recording with -o OUT (- for standard output)",
                          err);
    const std::string& input = parsed.operands[0];
    if (int status = refuseInputAsOutput("export", output, {input}, err)) return status;
    MovieData movie;
    uint64_t bytes = 0;
    if (int status = loadMovie("export", input, movie, bytes, err)) return status;
    return streamOutput(
        "export", output,
        [&](const ByteSink& sink) { streamAsciicast(movie, [&](const std::string& line) { sink(line); }); },
        out, err);
}
