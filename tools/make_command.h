// The road every made movie takes from an import to its file, shared by
// `cmvtool make` and `cmvtool rec` so both say the same things the same way.
#pragma once
#include <ostream>
#include <string>

#include "import/recording_movie.h"
#include "import/source.h"

// Reports an import as COMMAND: its warnings, or its error. Returns the exit status.
int reportImport(const std::string& command, bool made, const ImportResult& result, std::ostream& err);

// Writes `movie` to `output` through a temporary file renamed into place,
// then warns of cues playback will not show as written. Returns the exit status.
int writeMadeMovie(const std::string& command, const std::string& output, const MovieData& movie,
                   std::ostream& out, std::ostream& err);

// Makes the recording `input` of `kind` into the movie `output`, reporting as COMMAND.
int makeRecordingMovie(const std::string& command, const Input& input, RecordingKind kind,
                       const RecordingOptions& timing, const std::string& output, std::ostream& out,
                       std::ostream& err);
