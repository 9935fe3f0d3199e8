// Movies made in memory from the sources both programs read: ANSI art,
// terminal recordings, descriptions and movie files, each with its warnings
// and the metadata it carries into string table 1.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "import/ansi.h"
#include "import/ansi_movie.h"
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

// The largest source file read whole.
inline constexpr uint64_t MAX_SOURCE_BYTES = uint64_t(64) << 20;

// Reads the whole file `path` (at most MAX_SOURCE_BYTES); on failure sets `why`.
bool readSourceFile(const std::string& path, std::string& bytes, std::string& why);

// The ANSI art files `paths`, in order, as `options` shows them. A single
// file's SAUCE fields go into string table 1.
bool importArt(const std::vector<std::string>& paths, const ArtMovieOptions& options, ImportResult& out);
// The recording `path`; the asciicast header's title, command and date go
// into string table 1.
bool importRecording(const std::string& path, RecordingKind kind, const RecordingOptions& options,
                     ImportResult& out);
// The description `path`, and the files it names.
bool importDescription(const std::string& path, ImportResult& out);
// The movie file `path`.
bool importMovie(const std::string& path, ImportResult& out);
// `path` read as `kind` with `settings`.
bool importSource(const std::string& path, SourceKind kind, const ImportSettings& settings,
                  ImportResult& out);

// Metadata keys, in the order they are stored and shown.
inline constexpr const char* METADATA_KEYS[] = {"title", "author", "group", "date", "comment", "command"};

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
