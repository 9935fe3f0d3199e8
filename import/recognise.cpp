#include "import/recognise.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include "import/archive.h"
#include "movie/movie.h"
#include "platform/file.h"
#include "screen/cell.h"

namespace {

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

bool isArtExtension(const std::string& ext) {
    return ext == ".ans" || ext == ".asc" || ext == ".diz" || ext == ".nfo" || ext == ".ice";
}

// Little-endian 32-bit value at `at` in `bytes`, which holds it.
uint32_t u32At(std::string_view bytes, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(bytes[at + i])); };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// Whether `head` starts a movie header that a file of `size` bytes could hold.
bool mayBeMovie(std::string_view head, uint64_t size) {
    constexpr uint64_t HEADER = 12, FRAME = uint64_t(SCREEN_COLS) * SCREEN_ROWS * 4, COUNTS = 4 + 4 + 4;
    if (head.size() < HEADER) return false;
    uint32_t frames = u32At(head, 0);
    return frames <= uint32_t(MAX_FRAMES) && size >= HEADER + frames * FRAME + COUNTS;
}

// Whether the ttyrec record headers in `head` hold together for a file of
// `size` bytes: times never go back and lengths stay inside the file. An
// archive's header can pass for one, so an archive is told apart.
bool mayBeTtyrec(std::string_view head, uint64_t size) {
    constexpr size_t HEADER = 12;
    uint64_t at = 0, last = 0;
    while (at + HEADER <= head.size()) {
        uint32_t usec = u32At(head, size_t(at) + 4), length = u32At(head, size_t(at) + 8);
        uint64_t time = uint64_t(u32At(head, size_t(at))) * 1000000 + usec;
        if (usec >= 1000000 || (at > 0 && time < last) || length > size - at - HEADER) return false;
        last = time;
        at += HEADER + length;
    }
    return at > 0 && !looksLikeArchive(head);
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

Recognition recogniseFile(const std::string& path, MovieData* parsed) {
    Input input;
    Recognition r;
    if (!readInput(path, input, r.why)) return r;
    return recogniseBytes(path, input.bytes, parsed);
}

Recognition recogniseBytes(const std::string& name, std::string_view bytes, MovieData* parsed) {
    Recognition r;
    r.fileBytes = bytes.size();
    ParseError movieError;
    {
        MemorySource source(bytes.data(), bytes.size());
        MovieData movie;
        if (parseMovie(source, movie, &movieError)) {
            r.kind = SourceKind::Movie;
            if (parsed) *parsed = std::move(movie);
            return r;
        }
    }
    if (readSauce(bytes.substr(bytes.size() - std::min(bytes.size(), SAUCE_BYTES))).present) {
        r.kind = SourceKind::Art;
        return r;
    }
    if (looksLikeDescription(bytes.substr(0, LOOK_BYTES))) {
        r.kind = SourceKind::Description;
        return r;
    }
    if (std::optional<RecordingKind> recording = recordingKindOf(name, bytes)) {
        r.kind = *recording == RecordingKind::Asciicast ? SourceKind::Asciicast : SourceKind::Ttyrec;
        return r;
    }
    std::string ext = extensionOf(name);
    // Standard input has no name to tell by: escape sequences make it art,
    // unless a NUL shows it is binary (art's SAUCE, after the DOS end-of-file mark, may hold them).
    std::string_view text = bytes.substr(0, std::min(bytes.find('\x1a'), TEXT_SNIFF_BYTES));
    bool stdinArt = name == STDIN_NAME && text.find("\x1b[") != std::string_view::npos &&
                    text.find('\0') == std::string_view::npos;
    if (isArtExtension(ext) || stdinArt) {
        r.kind = SourceKind::Art;
        return r;
    }
    if (ext == ".cmv")
        r.why = parseErrorReason(movieError);
    else if (const char* program = outsideProgramFor(bytes))
        r.why = std::string("compressed for ") + program + ", an outside program; not read";
    else if (looksLikeArchive(bytes))
        r.why = "an archive: open it as a pack, or name one of its entries";
    else
        r.why = "not a movie, ANSI art, recording or description";
    return r;
}

bool mayBeSource(const std::string& name, std::string_view head, std::string_view tail, uint64_t size) {
    return mayBeMovie(head, size) || readSauce(tail).present || looksLikeDescription(head) ||
           looksLikeAsciicast(head) || mayBeTtyrec(head, size) || recordingKindByName(name) ||
           isArtExtension(extensionOf(name));
}

bool importRecognised(const std::string& path, const ImportSettings& settings, ImportResult& out,
                      Recognition& recognition) {
    Input input;
    recognition = Recognition{};
    // A movie file is parsed as it is read; anything else is read whole and recognised from its bytes.
    bool movie = false;
    auto parseFirst = [&](ByteSource& source) {
        recognition.fileBytes = source.size();
        return parseMovie(source, out.movie, nullptr);
    };
    if (!readInput(path, input, recognition.why, parseFirst, movie)) {
        out.error = path + ": " + recognition.why;
        out.ioError = true;
        return false;
    }
    if (movie) {
        recognition.kind = SourceKind::Movie;
        return true;
    }
    out.movie = MovieData{};
    return importRecognised(input, settings, out, recognition);
}

bool importRecognised(const SourceAddress& address, const ImportSettings& settings, ImportResult& out,
                      Recognition& recognition) {
    if (!address.inArchive() && address.problem.empty())
        return importRecognised(address.file, settings, out, recognition);
    Input input;
    recognition = Recognition{};
    if (!readInput(address, input, recognition.why)) {
        out.error = input.name + ": " + recognition.why;
        out.ioError = true;
        return false;
    }
    return importRecognised(input, settings, out, recognition);
}

bool importRecognised(const Input& input, const ImportSettings& settings, ImportResult& out,
                      Recognition& recognition) {
    MovieData parsed;
    recognition = recogniseBytes(input.name, input.bytes, &parsed);
    if (!recognition.kind) {
        out.error = input.name + ": " + recognition.why;
        return false;
    }
    if (*recognition.kind == SourceKind::Movie) {
        out.movie = std::move(parsed);
        return true;
    }
    return importBytes(input, *recognition.kind, settings, out);
}
