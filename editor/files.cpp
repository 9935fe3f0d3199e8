/*
 * Opens files for editing and writes them back. openForEditing turns a path that does not exist
 * into a blank new movie and imports anything else it recognises, marking only movies as writable;
 * editorNameFor and setDocumentSource decide which name a save goes to. saveMovie writes through
 * the atomic file writer, and writeRecovery puts an emergency copy beside the file or in the
 * temporary directory, under a name that does not exist yet.
 */
#include "editor/files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/controller.h"
#include "editor/document.h"
#include "import/input.h"
#include "import/recognise.h"
#include "movie/writer.h"
#include "platform/file.h"

namespace {

// Creates `name` exclusively and writes `bytes` to it, synced; false with errno set.
bool writeNew(const std::string& name, const std::string& bytes) {
    // O_EXCL keeps an existing file from being overwritten; the EEXIST it gives tells
    // writeRecovery to try the next name.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write cut short by a signal is retried from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes counts as EIO, so the loop cannot spin forever.
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(name.c_str());
            // errno is set again because close and unlink may change it.
            errno = err;
            return false;
        }
        done += size_t(n);
    }
    // The data is synced before close; if either fails, the partial file is removed.
    if (durabilityCalls.fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(name.c_str());
        errno = err;
        return false;
    }
    return true;
}

// The file's bytes, its frame count always the frames it holds.
std::string movieBytes(const MovieData& movie) {
    // The frame count is corrected on a copy, so the caller's movie stays as it was.
    if (movie.frameCount == int32_t(movie.frames.size())) return serializeMovie(movie);
    MovieData counted = movie;
    counted.frameCount = int32_t(counted.frames.size());
    return serializeMovie(counted);
}

} // namespace

bool openForEditing(const std::string& path, const ImportSettings& settings, EditorOpen& out,
                    std::string& why) {
    struct stat st {};
    // Only ENOENT means a new file; any other lstat failure goes on to the import, whose error is
    // passed back.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        out.movie = Document::blankMovie();
        out.writable = true;
        out.created = true;
        return true;
    }
    ImportResult result;
    Recognition recognition;
    if (!importRecognised(path, settings, result, recognition)) {
        why = result.error;
        return false;
    }
    out.movie = std::move(result.movie);
    // Only a movie may be saved back under its own name; anything imported from another format
    // must get a new one.
    out.writable = recognition.kind == SourceKind::Movie;
    out.created = false;
    return true;
}

EditorName editorNameFor(const std::string& source) {
    if (source == STDIN_NAME) return {"", false};
    std::string archive, entry;
    struct stat st {};
    // A path that exists, or that does not split into an archive and an entry, names itself.
    // Otherwise the name is the archive's folder plus the entry's base name, and it is not the
    // file's own: archive "art/pack.zip" with entry "x/y.ans" gives "art/y.ans".
    if (::stat(source.c_str(), &st) == 0 || !splitArchivePath(source, archive, entry)) return {source, true};
    size_t folderEnd = archive.rfind('/');
    std::string folder = folderEnd == std::string::npos ? "" : archive.substr(0, folderEnd + 1);
    size_t entryBase = entry.rfind('/');
    std::string base = entryBase == std::string::npos ? entry : entry.substr(entryBase + 1);
    return {base.empty() ? "" : folder + base, false};
}

void setDocumentSource(Document& doc, const std::string& source, bool movie) {
    EditorName name = editorNameFor(source);
    doc.path = name.path;
    doc.pathWritable = name.own && movie;
}

bool saveMovie(const MovieData& movie, const std::string& path, std::string& why) {
    return writeFileAtomically(path, movieBytes(movie), &why);
}

std::string recoveryName(const std::string& path, int attempt) {
    std::string base = path.empty() ? "untitled.cmv" : proposedName(path);
    // Drops the last four characters of proposedName's result.
    base.resize(base.size() - 4); // ".cmv"
    base += ".recovered";
    // Example: an empty path gives "untitled.recovered.cmv" at attempt 1 and
    // "untitled.recovered.3.cmv" at attempt 3.
    if (attempt > 1) {
        base += '.';
        base += std::to_string(attempt);
    }
    return base + ".cmv";
}

std::string writeRecovery(const MovieData& movie, const std::string& path, std::string& why) {
    std::string bytes = movieBytes(movie);
    // When the path holds no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept.
    std::string fallback = path.empty() ? "untitled" : path.substr(path.rfind('/') + 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string inTmp = tmp && *tmp ? tmp : "/tmp";
    inTmp += '/';
    inTmp += fallback;
    int firstError = 0;
    // Tries up to 1000 names beside the file, then in the temporary directory. An existing name
    // moves on to the next attempt, and any other error abandons that place. An empty path makes
    // the first place the current directory.
    for (const std::string& where : {path, inTmp}) {
        for (int attempt = 1; attempt <= 1000; ++attempt) {
            std::string name = recoveryName(where, attempt);
            if (writeNew(name, bytes)) return name;
            if (errno == EEXIST) continue;
            if (!firstError) firstError = errno;
            break;
        }
    }
    // When every name already existed, the reason given is EEXIST.
    why = errnoReason(firstError ? firstError : EEXIST);
    return "";
}
