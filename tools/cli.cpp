/*
 * Holds the helpers the tool's commands share: parsing arguments against option specs, loading any
 * source as the viewer would, and writing output either to standard output or through an atomic
 * file, plus cue notes and word counts for messages. parseArgs yields operands and options keyed
 * by long name. loadMovie either takes the importer's movie directly or parses the bytes again to
 * report the parser's own error and any trailing bytes. streamOutput gathers a producer's pieces
 * into large writes and commits the file only when every step succeeded.
 */
#include "tools/cli.h"

#include <algorithm>
#include <sys/stat.h>

#include "import/recognise.h"
#include "import/source.h"
#include "import/utf8.h"
#include "movie/writer.h"
#include "platform/file.h"
#include "platform/safe_text.h"
#include "screen/cp437.h"

namespace {

// 64 KiB: the size the gathered output reaches before it is written to the file.
constexpr size_t OUTPUT_CHUNK_BYTES = 64 << 10;

// The option whose short or long name is `name`, or null.
const OptionSpec* findSpec(const std::vector<OptionSpec>& specs, char shortName,
                           const std::string& longName) {
    // A non-zero short name matches only short names; otherwise only the long name is compared.
    // With duplicates, the first spec wins.
    auto it = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec& s) {
        return shortName ? s.shortName == shortName : s.longName == longName;
    });
    return it == specs.end() ? nullptr : &*it;
}

} // namespace

bool parseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs, ParsedArgs& out,
               std::string& error) {
    // Clearing first keeps options and operands from an earlier call out of this result.
    out = {};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Everything after "--" is an operand, even words that begin with '-'.
        if (a == "--") {
            out.operands.insert(out.operands.end(), args.begin() + long(i) + 1, args.end());
            break;
        }
        // Help is recognised whatever specs are given, so every command accepts -h and --help.
        if (a == "-h" || a == "--help") {
            out.help = true;
            continue;
        }
        // A lone "-" is an operand, which lets it stand for standard input or output.
        if (a.size() < 2 || a[0] != '-') {
            out.operands.push_back(a);
            continue;
        }
        bool isLong = a[1] == '-';
        // The long name runs from after "--" to the first '=': "--out=x.cmv" gives "out".
        std::string name =
            isLong ? a.substr(2, a.find('=') == std::string::npos ? std::string::npos : a.find('=') - 2)
                   : std::string();
        // Passing 0 as the short name makes findSpec compare long names only.
        const OptionSpec* spec = findSpec(specs, isLong ? 0 : a[1], name);
        if (!spec) {
            error = "unknown option " + (isLong ? "--" + name : a.substr(0, 2));
            return false;
        }
        // Options are recorded under their long name whichever form was typed, so callers look up
        // one name.
        GivenOption given{spec->longName, "", false};
        std::string display = isLong ? "--" + name : a.substr(0, 2);
        if (isLong && a.find('=') != std::string::npos) {
            if (spec->value == OptionSpec::Value::None) {
                error = display + " takes no value";
                return false;
            }
            given.value = a.substr(a.find('=') + 1);
            given.hasValue = true;
        } else if (!isLong && a.size() > 2) {
            if (spec->value == OptionSpec::Value::None) {
                error = "unknown option " + a;
                return false;
            }
            given.value = a.substr(2);
            given.hasValue = true;
        } else if (spec->value == OptionSpec::Value::Required) {
            if (++i >= args.size()) {
                error = display + " needs a value";
                return false;
            }
            given.value = args[i];
            given.hasValue = true;
        }
        out.options.push_back(given);
    }
    return true;
}

int usageError(const std::string& command, const std::string& message, std::ostream& err) {
    err << "cmvtool " << command << ": " << safeText(message) << "\n"
        << "Try 'cmvtool " << command << " --help'.\n";
    return EXIT_USAGE;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::string& why) {
    return readSourceFile(path, bytes, why);
}

ImportSettings viewerImportSettings() {
    ImportSettings settings;
    // Tall art scrolls, as the viewer shows it.
    settings.art.show = ArtMovieOptions::Show::Scroll;
    return settings;
}

int loadMovie(const std::string& command, const std::string& path, MovieData& movie, uint64_t& fileBytes,
              std::ostream& err, uint64_t* ignoredBytes, SourceKind* kind) {
    // A file, standard input ("-") or an archive's entry, read once.
    Input input;
    std::string why;
    if (!readInput(path, input, why)) {
        err << "cmvtool " << command << ": cannot open " << safeText(path) << ": " << safeText(why) << "\n";
        return EXIT_USAGE;
    }
    // Anything the viewer opens is made into a movie as the viewer makes it.
    ImportResult made;
    Recognition r;
    bool madeOk = importRecognised(input, viewerImportSettings(), made, r);
    // Input that was not recognised is reported as a movie.
    if (kind) *kind = r.kind.value_or(SourceKind::Movie);
    // A file ending in ".cmv" goes on to the movie parser even when not recognised, so its error
    // names the field where it goes wrong.
    bool namedMovie = path.size() >= 4 && path.compare(path.size() - 4, 4, ".cmv") == 0;
    if (!r.kind && !namedMovie) {
        err << "cmvtool " << command << ": " << safeText(path) << ": " << safeText(r.why) << "\n";
        return EXIT_INVALID;
    }
    // The importer's movie is taken as is only when no count of ignored bytes is asked for; that
    // count needs the parse below.
    if (madeOk && *r.kind == SourceKind::Movie && !ignoredBytes) {
        movie = std::move(made.movie);
        fileBytes = r.fileBytes;
        return EXIT_OK;
    }
    if (r.kind && *r.kind != SourceKind::Movie) {
        if (!madeOk) {
            err << "cmvtool " << command << ": " << safeText(made.error) << "\n";
            // An import that failed on I/O counts as a usage error, any other failure as invalid
            // input.
            return made.ioError ? EXIT_USAGE : EXIT_INVALID;
        }
        for (const std::string& warning : made.warnings)
            err << "cmvtool " << command << ": " << safeText(warning) << "\n";
        movie = std::move(made.movie);
        fileBytes = r.fileBytes;
        // A converted source has no trailing bytes to ignore.
        if (ignoredBytes) *ignoredBytes = 0;
        return EXIT_OK;
    }
    // A movie, or a file named as one, is parsed again for the reader's own words.
    fileBytes = input.bytes.size();
    MemorySource source(input.bytes.data(), input.bytes.size());
    ParseError error;
    if (!parseMovie(source, movie, &error)) {
        err << "cmvtool " << command << ": " << safeText(path)
            << " is not a valid movie: " << parseErrorReason(error) << " (field \"" << error.field << "\")\n";
        return EXIT_INVALID;
    }
    // What the parser did not consume is what follows the string tables.
    if (ignoredBytes) *ignoredBytes = source.remaining();
    return EXIT_OK;
}

int streamOutput(const std::string& command, const std::string& path, const ByteProducer& produce,
                 std::ostream& out, std::ostream& err) {
    std::string why;
    // Standard output is written directly, with no temporary file and no gathering.
    if (path == "-") {
        bool produced = produce(
            [&](std::string_view bytes) {
                return bool(out.write(bytes.data(), std::streamsize(bytes.size())));
            },
            why);
        // A failed standard output is reported once, when the program ends.
        if (produced || why.empty()) return EXIT_OK;
        err << "cmvtool " << command << ": " << safeText(why) << "\n";
        return EXIT_USAGE;
    }
    AtomicFile file;
    if (!file.open(path, &why)) {
        err << "cmvtool " << command << ": " << safeText(why) << "\n";
        return EXIT_USAGE;
    }
    // Small pieces are gathered so the file sees few, large writes.
    std::string pending;
    bool written = true;
    bool produced = produce(
        [&](std::string_view bytes) {
            pending += bytes;
            // Once a write fails, `written` stays false, so later writes are skipped and the sink
            // returns false, telling the producer to stop.
            if (pending.size() >= OUTPUT_CHUNK_BYTES) {
                written = written && file.write(pending);
                pending.clear();
            }
            return written;
        },
        why);
    // After a failed write the commit fails too, and says why in the file's
    // words; any other failure leaves the file uncommitted, so it is removed.
    if ((!produced && written) || !file.write(pending) || !file.commit(&why)) {
        err << "cmvtool " << command << ": " << safeText(why) << "\n";
        return EXIT_USAGE;
    }
    return EXIT_OK;
}

int writeOutput(const std::string& command, const std::string& path, const std::string& bytes,
                std::ostream& out, std::ostream& err) {
    // The whole buffer goes to the sink in one call, so it is gathered into at most one write
    // before commit.
    return streamOutput(
        command, path, [&](const ByteSink& sink, std::string&) { return sink(bytes); }, out, err);
}

int refuseInputAsOutput(const std::string& command, const std::string& output,
                        const std::vector<std::string>& inputs, std::ostream& err) {
    struct stat out {};
    // A missing output file cannot be any input, and standard output is never compared.
    if (output == "-" || ::stat(output.c_str(), &out) != 0) return EXIT_OK;
    for (const std::string& input : inputs) {
        struct stat in {};
        // An archive's entry is read from the archive, which the output must not replace either.
        std::string archive, entry;
        // If the input itself cannot be found, the archive part of an archive path is compared in
        // its place.
        bool found = ::stat(input.c_str(), &in) == 0 ||
                     (splitArchivePath(input, archive, entry) && ::stat(archive.c_str(), &in) == 0);
        if (!found || !sameFile(in, out)) continue;
        err << "cmvtool " << command << ": the output " << safeText(output)
            << " is the same file as the input " << safeText(input) << "; nothing was written\n";
        return EXIT_USAGE;
    }
    return EXIT_OK;
}

std::string cueNote(const MovieData& movie, const Cue& cue) {
    // Frame -1 marks a cue that only keeps time, and is not a fault.
    if (cue.frame == -1) return "no frame: only keeps the timeline going";
    // The order matters: a frame outside the store, a backward range or an end before tick 0 is
    // never drawn, and only a cue passing those checks is compared with the frame count.
    if (cue.frame < 0 || cue.frame >= MAX_FRAMES) return "frame outside the store: never drawn";
    if (cue.start > cue.end) return "starts after it ends: never drawn";
    if (cue.end < 0) return "ends before tick 0: never drawn";
    if (cue.frame >= movie.frameCount) return "frame beyond the movie's frames: shows what the store holds";
    return "";
}

std::vector<std::string> cueWarnings(const MovieData& movie) {
    std::vector<std::string> warnings;
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        std::string note = cueNote(movie, movie.cues[i]);
        // Timing-only cues have a note but raise no warning.
        if (!note.empty() && movie.cues[i].frame != -1)
            warnings.push_back("cue " + std::to_string(i) + ": " + note);
    }
    return warnings;
}

std::string counted(uint64_t n, const std::string& one, const std::string& many) {
    // counted(1, "cue", "cues") gives "1 cue"; 0 or 2 take the plural.
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool utf8ToCp437Text(const std::string& text, std::string& out) {
    for (size_t i = 0; i < text.size();) {
        std::optional<char32_t> c = nextUtf8(text, i);
        // ASCII passes as it is, other characters go through the CP437 table, and invalid UTF-8 or
        // an unmappable character gives -1.
        int b = c ? (*c < 0x80 ? int(*c) : cp437FromUnicode(*c)) : -1;
        // The output is appended to and not cleared, so after a failure it holds the text
        // converted before the bad character.
        if (b < 0) return false;
        out += char(b);
    }
    return true;
}

int loadEditedMovie(const std::string& command, const std::string& file, bool inPlace, std::string& output,
                    MovieData& movie, std::ostream& err) {
    uint64_t bytes = 0;
    SourceKind kind = SourceKind::Movie;
    if (int status = loadMovie(command, file, movie, bytes, err, nullptr, &kind)) return status;
    // Without --in-place an output is required, and it may not be the input.
    if (!inPlace) {
        if (output.empty()) return usageError(command, "say where to write the movie with -o OUT", err);
        return refuseInputAsOutput(command, output, {file}, err);
    }
    struct stat in {};
    // Only a regular file can be written over; standard input cannot.
    bool regular = file != "-" && ::stat(file.c_str(), &in) == 0 && S_ISREG(in.st_mode);
    if (kind != SourceKind::Movie || !regular)
        return usageError(command, "--in-place writes over a movie file only; give -o OUT", err);
    struct stat out {};
    // With --in-place, -o is accepted only when it names the same file as the input.
    if (!output.empty() && !(::stat(output.c_str(), &out) == 0 && sameFile(in, out)))
        return usageError(command, "--in-place writes over FILE: give it or -o OUT, not both", err);
    // The caller then writes over the input itself.
    output = file;
    return EXIT_OK;
}
