// The editor's files: opening any kind the viewer opens, saving through the
// atomic write, and the recovery file written when the editor is ended with
// unsaved work.
#pragma once
#include <string>

#include "import/source.h"
#include "movie/reader.h"

class Document;

// What opening a file for editing gave.
struct EditorOpen {
    MovieData movie;
    // Whether a save may write to the name: a .cmv movie, or a name that
    // did not exist (a new movie); art and recordings are never written over.
    bool writable = false;
    bool created = false; // the name did not exist: a new, blank movie
};

// Opens `path` as the viewer would (recognised, then made into a movie as
// `settings` say); a name that does not exist starts a new blank movie.
// False with `why` ("NAME: REASON") when the file exists but does not open.
bool openForEditing(const std::string& path, const ImportSettings& settings, EditorOpen& out,
                    std::string& why);

// The name the editor knows the source `source` by. `own`: the source's
// own file, `source` itself. Otherwise a name a save can propose: for an
// archive's entry ("ARCHIVE/ENTRY") the entry's own name in the archive's
// folder, and "" (a new movie's name, in the current folder) for standard
// input; such a name is never the source, so never written over unasked.
struct EditorName {
    std::string path;
    bool own = false;
};
EditorName editorNameFor(const std::string& source);
// Gives `doc` the name the editor knows `source` by, and lets Ctrl+S write
// there without asking only when that is the source's own file and `movie`
// (a movie file, or a new one): art, recordings and descriptions never.
void setDocumentSource(Document& doc, const std::string& source, bool movie);

// Writes `movie` to `path` through a temporary file, synced and renamed
// into place (the file's mode kept, the umask honoured). False with `why`.
bool saveMovie(const MovieData& movie, const std::string& path, std::string& why);

// The recovery files for `path`, in the order they are tried: NAME.recovered.cmv,
// then NAME.recovered.2.cmv and so on, NAME being `path` without its
// extension ("untitled" for none).
std::string recoveryName(const std::string& path, int attempt);
// Writes `movie` to the first recovery name for `path` that does not exist
// (created exclusively, so no file is ever written over), beside `path`,
// else in $TMPDIR or /tmp. Returns the name written, or "" with `why`.
std::string writeRecovery(const MovieData& movie, const std::string& path, std::string& why);
