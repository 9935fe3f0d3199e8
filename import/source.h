// Movies made in memory from the sources both programs read: ANSI art,
// terminal recordings, descriptions and movie files, each with its warnings
// and the metadata it carries into string table 1.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "import/ansi.h"
#include "import/ansi_movie.h"
#include "import/input.h"
#include "import/recording.h"
#include "import/recording_movie.h"
#include "movie/reader.h"

// What each kind of file is made into a movie by.
enum class SourceKind { Movie, Art, Asciicast, Ttyrec, Description };

// The kind in words: "movie", "ANSI art", "asciicast recording", ...
const char* sourceKindName(SourceKind kind);

// A movie made from a source, or why it could not be.
struct ImportResult {
    MovieData movie;
    std::vector<std::string> warnings; // sentences naming their file, without the program's name
    std::string error;                 // set on failure, without the program's name
    bool ioError = false;              // the failure was reading a file rather than its content
    std::vector<std::string> named;    // the files a description read
};

// Options for every kind of source.
struct ImportSettings {
    ArtMovieOptions art;
    RecordingOptions timing;
};

// Reads the whole source `path` (a file, "-" or "ARCHIVE/ENTRY", at most
// MAX_SOURCE_BYTES); on failure sets `why`.
bool readSourceFile(const std::string& path, std::string& bytes, std::string& why);

// Each importer takes the bytes of a source, read once (see readInput).
// ANSI art, one frame a file in order, as `options` shows it; a single
// file's SAUCE fields go into string table 1.
bool importArt(const std::vector<Input>& inputs, const ArtMovieOptions& options, ImportResult& out);
bool importArt(const std::vector<std::string>& paths, const ArtMovieOptions& options, ImportResult& out);
// A recording; the asciicast header's title, command and date, and the
// program's exit status as its exit event gives it, go into string table 1.
bool importRecording(const Input& input, RecordingKind kind, const RecordingOptions& options,
                     ImportResult& out);
// A description, and the files it names (the only other reads).
bool importDescription(const Input& input, ImportResult& out);
// A movie file.
bool importMovie(const Input& input, ImportResult& out);
// `input` read as `kind` with `settings`.
bool importBytes(const Input& input, SourceKind kind, const ImportSettings& settings, ImportResult& out);
// The source `path`, read once, as `kind`.
bool importSource(const std::string& path, SourceKind kind, const ImportSettings& settings,
                  ImportResult& out);

// Metadata keys, in the order they are stored and shown.
inline constexpr const char* METADATA_KEYS[] = {"title",   "author",  "group", "date",
                                                "comment", "command", "exit"};

// The string table 1 entries "KEY=VALUE" for a SAUCE record's fields (those
// not empty; one "comment=" a comment line), CP437 as the record holds them;
// the date as YYYY-MM-DD when it is eight digits.
std::vector<std::string> sauceEntries(const SauceText& sauce);
// The same for an asciicast header: title and command (UTF-8 made CP437, "?"
// for what CP437 lacks) and the date as "YYYY-MM-DD HH:MM:SS UTC".
std::vector<std::string> recordingEntries(const RecordingHeader& header);
// The metadata `table` carries: each "KEY=VALUE" entry whose KEY is one of
// METADATA_KEYS, in table order.
std::vector<std::pair<std::string, std::string>> movieMetadata(const StringTable& table);
