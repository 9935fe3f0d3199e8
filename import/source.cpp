/*
 * Turns each kind of source into a MovieData inside an ImportResult. importSource reads the bytes
 * once through readOrFail, and importBytes picks the importer by SourceKind. Each importer fills
 * out.movie; on failure it sets out.error and, for read failures, out.ioError. Metadata is added
 * after the movie is built, as "KEY=VALUE" entries appended to string table 1 through addEntry,
 * and movieMetadata reads such entries back.
 */
#include "import/source.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "import/description.h"
#include "import/utf8.h"
#include "movie/markers.h"
#include "screen/cp437.h"

namespace {

// `text` (UTF-8) as CP437 bytes by cp437TextByte; "?" for a bad byte.
std::string utf8ToCp437(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        std::optional<char32_t> c = nextUtf8(text, i);
        // A byte that does not begin strict UTF-8 becomes one '?' and decoding resumes at the very
        // next byte, so a cut-short "E2 82" at the end gives two '?'.
        if (!c) {
            out += '?';
            ++i;
            continue;
        }
        out += char(cp437TextByte(*c));
    }
    return out;
}

// The longest metadata value kept, well within a string table entry.
constexpr size_t MAX_METADATA_BYTES = 1000;

// Appends "KEY=VALUE" to `entries` when `value` is not empty.
void addEntry(std::vector<std::string>& entries, const char* key, const std::string& value) {
    // The cap counts bytes of the value alone; the key and '=' come on top of it.
    if (!value.empty()) entries.push_back(std::string(key) + "=" + value.substr(0, MAX_METADATA_BYTES));
}

// The string table entries for `entries`.
void storeEntries(MovieData& movie, const std::vector<std::string>& entries) {
    // Appends after whatever the table already holds; nothing is replaced or merged.
    for (const std::string& e : entries) movie.stringTable1.entries.emplace_back(e);
}

// Reads the source `name` into `input`; on failure says why in `out`.
bool readOrFail(const std::string& name, Input& input, ImportResult& out) {
    std::string why;
    if (readInput(name, input, why)) return true;
    out.error = "cannot read " + name + ": " + why;
    // Marks the failure as one of reading, unlike the content errors the importers report.
    out.ioError = true;
    return false;
}

} // namespace

const char* sourceKindName(SourceKind kind) {
    switch (kind) {
    case SourceKind::Movie: return "movie";
    case SourceKind::Art: return "ANSI art";
    case SourceKind::Asciicast: return "asciicast recording";
    case SourceKind::Ttyrec: return "ttyrec recording";
    case SourceKind::Description: return "description";
    }
    // Reached only for a value outside the enumerators.
    return "file";
}

bool readSourceFile(const std::string& path, std::string& bytes, std::string& why) {
    Input input;
    if (!readInput(path, input, why)) return false;
    bytes = std::move(input.bytes);
    return true;
}

bool importArt(const std::vector<std::string>& paths, const ArtMovieOptions& options, ImportResult& out) {
    std::vector<Input> inputs(paths.size());
    // Stops at the first path that cannot be read, with its error in `out`; no art is built from
    // the paths before it.
    for (size_t i = 0; i < paths.size(); ++i)
        if (!readOrFail(paths[i], inputs[i], out)) return false;
    return importArt(inputs, options, out);
}

bool importArt(const std::vector<Input>& inputs, const ArtMovieOptions& options, ImportResult& out) {
    std::vector<ArtFile> files(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        files[i].name = inputs[i].name;
        files[i].bytes = inputs[i].bytes;
    }
    std::string why;
    if (!buildArtMovie(files, options, out.movie, out.warnings, why)) {
        out.error = why;
        return false;
    }
    // Only a single file's SAUCE fields are stored, read from its own bytes and appended after the
    // movie is built.
    if (files.size() == 1)
        if (std::optional<SauceText> sauce = readSauceText(files[0].bytes))
            storeEntries(out.movie, sauceEntries(*sauce));
    return true;
}

bool importRecording(const Input& input, RecordingKind kind, const RecordingOptions& options,
                     ImportResult& out) {
    RecordingReport report;
    // The opener ignores its string argument and serves `input`'s bytes from memory, so `input`
    // must outlive recordingToMovie; each call gives a fresh source over the same bytes.
    RecordingOpener open = [&](std::string&) -> std::unique_ptr<ByteSource> {
        return std::make_unique<MemorySource>(input.bytes.data(), input.bytes.size());
    };
    bool made = recordingToMovie(open, kind, options, out.movie, report);
    if (!made) {
        out.ioError = report.ioError;
        // Only a read failure gets the "cannot read " prefix; a content failure reads "NAME:
        // REASON".
        out.error = (report.ioError ? "cannot read " : "") + input.name + ": " + report.error;
        return false;
    }
    for (const std::string& w : report.warnings) out.warnings.push_back(input.name + ": warning: " + w);
    std::vector<std::string> entries = recordingEntries(report.header);
    // The exit entry follows the header's title, date and command, and is left out when the status
    // is empty.
    addEntry(entries, "exit", utf8ToCp437(report.exitStatus));
    storeEntries(out.movie, entries);
    // Each marker's tick is capped at INT_MAX, and its label is made CP437 and cut to 1000 bytes,
    // before markerEntry formats it.
    for (const auto& [tick, label] : report.markers)
        out.movie.stringTable1.entries.emplace_back(
            markerEntry(std::min<int64_t>(tick, INT_MAX), utf8ToCp437(label).substr(0, MAX_METADATA_BYTES)));
    return true;
}

bool importDescription(const Input& input, ImportResult& out) {
    SourceReader readNamed = [&](const std::string& named, std::string& bytes, std::string& whyNot) {
        // A named file is recorded before it is read, so `named` lists failed reads too.
        out.named.push_back(named);
        return readSourceFile(named, bytes, whyNot);
    };
    SourceError error;
    if (!parseDescription(input.bytes, input.name, readNamed, out.movie, error)) {
        out.error = error.message;
        out.ioError = error.io;
        return false;
    }
    return true;
}

bool importMovie(const Input& input, ImportResult& out) {
    MemorySource source(input.bytes.data(), input.bytes.size());
    ParseError error;
    if (!parseMovie(source, out.movie, &error)) {
        // A parse failure leaves ioError false, since the bytes were already read.
        out.error = input.name + ": " + parseErrorReason(error);
        return false;
    }
    return true;
}

bool importBytes(const Input& input, SourceKind kind, const ImportSettings& settings, ImportResult& out) {
    switch (kind) {
    case SourceKind::Movie: return importMovie(input, out);
    case SourceKind::Art: return importArt(std::vector<Input>{input}, settings.art, out);
    case SourceKind::Asciicast: return importRecording(input, RecordingKind::Asciicast, settings.timing, out);
    case SourceKind::Ttyrec: return importRecording(input, RecordingKind::Ttyrec, settings.timing, out);
    case SourceKind::Description: return importDescription(input, out);
    }
    // Reached only for a kind outside the enumerators, with no error text set.
    return false;
}

bool importSource(const std::string& path, SourceKind kind, const ImportSettings& settings,
                  ImportResult& out) {
    Input input;
    // A failed read skips the import and keeps the read error in `out`.
    return readOrFail(path, input, out) && importBytes(input, kind, settings, out);
}

std::vector<std::string> sauceEntries(const SauceText& sauce) {
    std::vector<std::string> entries;
    addEntry(entries, "title", sauce.title);
    addEntry(entries, "author", sauce.author);
    addEntry(entries, "group", sauce.group);
    std::string date = sauce.date;
    // Eight digits get a dash after the fourth and the sixth; a date of any other shape is stored
    // as written, and an empty one not at all.
    bool digits = date.size() == 8 && date.find_first_not_of("0123456789") == std::string::npos;
    if (digits) date = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
    addEntry(entries, "date", date);
    // Each non-empty comment line gives its own "comment=" entry, in order; addEntry skips empty
    // lines.
    for (const std::string& c : sauce.comments) addEntry(entries, "comment", c);
    return entries;
}

std::vector<std::string> recordingEntries(const RecordingHeader& header) {
    std::vector<std::string> entries;
    addEntry(entries, "title", utf8ToCp437(header.title));
    // A missing or negative timestamp gives no date entry.
    if (header.timestamp && *header.timestamp >= 0) {
        std::time_t when = std::time_t(*header.timestamp);
        std::tm utc{};
        char text[40];
        // gmtime_r reads the seconds as UTC; a failed conversion, or text that does not fit the
        // buffer, leaves the date out.
        if (gmtime_r(&when, &utc) && std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc))
            addEntry(entries, "date", text);
    }
    addEntry(entries, "command", utf8ToCp437(header.command));
    return entries;
}

std::vector<std::pair<std::string, std::string>> movieMetadata(const StringTable& table) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : table.entries) {
        // Empty slots and entries without '=' are skipped; the value is everything after the first
        // '=', so it may itself hold '='.
        if (!entry) continue;
        size_t eq = entry->find('=');
        if (eq == std::string::npos) continue;
        std::string key = entry->substr(0, eq);
        // Keys must match exactly; results keep table order, not the order of METADATA_KEYS, and a
        // repeated key gives one pair each time.
        for (const char* known : METADATA_KEYS)
            if (key == known) found.emplace_back(key, entry->substr(eq + 1));
    }
    return found;
}
