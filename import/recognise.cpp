#include "import/recognise.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <string_view>
#include <sys/stat.h>

#include "platform/file.h"

namespace {

// Bytes read from the start of a file to look for a description's first statement.
constexpr size_t DESCRIPTION_SNIFF_BYTES = 4096;
// Bytes read from the start of a file to tell text from anything else.
constexpr size_t TEXT_SNIFF_BYTES = 64 << 10;

// `path`'s extension in lower case, with its dot; empty when it has none.
std::string extensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= start) return "";
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Up to `n` bytes from `path` at `offset` (negative: from the end).
std::string readPart(const std::string& path, int64_t offset, size_t n) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    if (offset < 0) {
        in.seekg(0, std::ios::end);
        std::streamoff size = in.tellg();
        if (size < -offset) return "";
        in.seekg(size + offset);
    }
    std::string bytes(n, '\0');
    in.read(bytes.data(), std::streamsize(n));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// Whether `start` opens with a description statement: after an optional
// byte-order mark, blank lines and '#' comment lines, a line whose first word
// is one of the description's statement words.
bool looksLikeDescription(std::string_view start) {
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    while (!start.empty()) {
        size_t end = start.find('\n');
        std::string_view line = start.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] != '#') {
            if (first != 0) return false;
            std::string_view word = line.substr(0, line.find_first_of(" \t"));
            for (std::string_view known : {"size", "color", "default", "frame", "cue", "string", "marker"})
                if (word == known) return true;
            return false;
        }
        if (end == std::string_view::npos) break;
        start.remove_prefix(end + 1);
    }
    return false;
}

} // namespace

bool looksLikeText(std::string_view start) {
    bool utf8 = true, c1 = false;
    for (size_t i = 0; i < start.size(); ++i) {
        auto b = static_cast<unsigned char>(start[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0x1A) return false;
        if (b == 0x7F) return false;
        if (b < 0x80 || !utf8) continue;
        // A sequence cut off by the end of `start` still counts as UTF-8.
        size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        bool valid = n > 0 && b <= 0xF4;
        for (size_t k = 1; valid && k < n && i + k < start.size(); ++k)
            valid = (static_cast<unsigned char>(start[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            utf8 = false;
            continue;
        }
        c1 = c1 || (b == 0xC2 && i + 1 < start.size() && static_cast<unsigned char>(start[i + 1]) < 0xA0);
        i += n - 1;
    }
    return !(utf8 && c1);
}

bool fileLooksLikeText(const std::string& path) { return looksLikeText(readPart(path, 0, TEXT_SNIFF_BYTES)); }

Recognition recogniseFile(const std::string& path, MovieData* parsed) {
    Recognition r;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        r.why = errnoReason(EISDIR);
        return r;
    }
    ParseError movieError;
    {
        File file;
        if (!file.open(path.c_str(), File::Mode::ReadOnly, &r.why)) return r;
        r.fileBytes = file.size();
        FileSource source(file);
        MovieData movie;
        if (parseMovie(source, movie, &movieError)) {
            r.kind = SourceKind::Movie;
            if (parsed) *parsed = std::move(movie);
            return r;
        }
    }
    std::string tail = readPart(path, -128, 128);
    if (readSauce(tail).present) {
        r.kind = SourceKind::Art;
        return r;
    }
    if (looksLikeDescription(readPart(path, 0, DESCRIPTION_SNIFF_BYTES))) {
        r.kind = SourceKind::Description;
        return r;
    }
    if (std::optional<RecordingKind> recording = recordingKindOf(path)) {
        r.kind = *recording == RecordingKind::Asciicast ? SourceKind::Asciicast : SourceKind::Ttyrec;
        return r;
    }
    std::string ext = extensionOf(path);
    if (ext == ".ans" || ext == ".asc" || ext == ".diz" || ext == ".nfo" || ext == ".ice") {
        r.kind = SourceKind::Art;
        return r;
    }
    r.why = ext == ".cmv" ? parseErrorReason(movieError) : "not a movie, ANSI art, recording or description";
    return r;
}

bool importRecognised(const std::string& path, const ImportSettings& settings, ImportResult& out,
                      Recognition& recognition) {
    MovieData parsed;
    recognition = recogniseFile(path, &parsed);
    if (!recognition.kind) {
        out.error = path + ": " + recognition.why;
        return false;
    }
    if (*recognition.kind == SourceKind::Movie) {
        out.movie = std::move(parsed);
        return true;
    }
    return importSource(path, *recognition.kind, settings, out);
}
