// Says what a file is, for `cmvtool make` and the viewer alike: by its
// content wherever the content shows it, otherwise by its name's extension.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/input.h"
#include "import/source.h"

// What a file was recognised as, or why it was not.
struct Recognition {
    std::optional<SourceKind> kind;
    std::string why;        // without a kind: the reason, in words
    uint64_t fileBytes = 0; // the file's size, when it could be opened
};

// Recognises the file `path`, in this order: a movie the movie reader
// accepts; ANSI art with a SAUCE record; a description whose first statement
// is one of its own; an asciicast recording (a JSON header) or a ttyrec
// (record headers that hold together); then by extension: .ans .asc .diz
// .nfo .ice as art, .cast, .ttyrec and .tty as recordings; standard input,
// which has no name, as art when it holds escape sequences and no NUL
// before any DOS end-of-file mark. Refused: a file
// that cannot be opened (its reason), a .cmv the reader rejects (the reader's
// reason), a compression for an outside program or an archive (saying so),
// and anything else ("not a movie, ANSI art, recording or description").
// A movie is known by reading it whole: given `movie`, that reading is kept
// there, so the file need not be read again; nothing is put there otherwise.
Recognition recogniseFile(const std::string& path, MovieData* movie = nullptr);
// The same for bytes already read, from the source named `name`.
Recognition recogniseBytes(const std::string& name, std::string_view bytes, MovieData* movie = nullptr);

// Whether `start` (a file's first bytes) reads as text that a description
// could be: no NUL, no ESC and no other control byte but tab, line feed, form
// feed, carriage return and the DOS end-of-file mark. Bytes above 0x7F are
// UTF-8 where they form it (then no C1 control may appear), otherwise CP437
// glyphs. Binary files and terminal streams are not text.
bool looksLikeText(std::string_view start);
// Bytes from a source's start that looksLikeText is given.
inline constexpr size_t TEXT_SNIFF_BYTES = 64 << 10;

// Bytes from a file's start that listing a folder or an archive looks at.
inline constexpr size_t LOOK_BYTES = 4096;
// Bytes from a file's end that hold a SAUCE record.
inline constexpr size_t SAUCE_BYTES = 128;
// Whether the source `name` of `size` bytes, whose first bytes are `head`
// (up to LOOK_BYTES) and last bytes `tail` (up to SAUCE_BYTES), may be one
// recogniseBytes takes: a movie header that the size could hold, a SAUCE
// record, a description's first statement, a recording's start, or an art
// or recording extension. Only reading it whole tells for sure.
bool mayBeSource(const std::string& name, std::string_view head, std::string_view tail, uint64_t size);

// The one road from a source to a movie, for both programs: reads `path` once
// (a file, "-" or "ARCHIVE/ENTRY", see readInput), recognises it
// and makes it into a movie as `settings` say, with `make`'s defaults. Fills
// `recognition` either way; on failure out.error says why, naming the file.
bool importRecognised(const std::string& path, const ImportSettings& settings, ImportResult& out,
                      Recognition& recognition);
// The same for the source at `address` (see readInput).
bool importRecognised(const SourceAddress& address, const ImportSettings& settings, ImportResult& out,
                      Recognition& recognition);
// The same for a source already read.
bool importRecognised(const Input& input, const ImportSettings& settings, ImportResult& out,
                      Recognition& recognition);
