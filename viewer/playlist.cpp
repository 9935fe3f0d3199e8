#include "viewer/playlist.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "import/archive.h"
#include "import/input.h"
#include "import/recognise.h"
#include "movie/movie.h"
#include "platform/file.h"
#include "platform/safe_text.h"
#include "viewer/name.h"

namespace {

// True when the last component of `name` has a "." after its first character.
bool hasExtension(const std::string& name) {
    size_t start = name.find_last_of('/');
    start = start == std::string::npos ? 0 : start + 1;
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && dot > start;
}

// An importer's error as "PATH: REASON".
std::string namedError(const std::string& path, const std::string& error) {
    const std::string unreadable = "cannot read " + path + ": ";
    if (error.compare(0, unreadable.size(), unreadable) == 0)
        return path + ": " + error.substr(unreadable.size());
    if (error.compare(0, path.size() + 1, path + ":") == 0) return error;
    return path + ": " + error;
}

// `path` without its folders.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isMovieName(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, MOVIE_EXTENSION) == 0;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The FILE_ID.DIZ at the top of the archive that holds the entry `path`, or "".
std::string packDizOf(const std::string& path) {
    std::string archive, entry, diz, why;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 || !splitArchivePath(path, archive, entry)) return "";
    return readArchiveEntry(archive, "FILE_ID.DIZ", diz, why, true) ? diz : "";
}

// Whether the file `path` is an archive to list: one libarchive reads that
// does not look like a source of ours.
bool isPack(const std::string& path) {
    std::string head, tail, why;
    uint64_t size = 0;
    return peekFile(path, LOOK_BYTES, SAUCE_BYTES, head, tail, size, why) &&
           !mayBeSource(path, head, tail, size) && isArchive(path);
}

} // namespace

bool openFile(Movie& target, const std::string& name, const ImportSettings& settings, OpenedFile& opened,
              std::string& message) {
    std::string path = name;
    ImportResult result;
    Recognition r;
    bool ok = importRecognised(path, settings, result, r);
    // Only a missing file gets a second try: a file that exists but is
    // unreadable or of no known kind is the one the user meant.
    if (!ok && !r.kind && r.why == errnoReason(ENOENT) && !hasExtension(name)) {
        ImportResult completedResult;
        Recognition completed;
        bool completedOk = importRecognised(name + MOVIE_EXTENSION, settings, completedResult, completed);
        if (completed.kind || completed.why != r.why) {
            path = name + MOVIE_EXTENSION;
            r = completed;
            ok = completedOk;
            result = std::move(completedResult);
        }
    }
    if (!ok) {
        message = r.kind ? namedError(path, result.error) : path + ": " + r.why;
        // An entry's name comes from the archive: the message shows it escaped.
        if (message.compare(0, path.size(), path) == 0)
            message = shownPath(path) + message.substr(path.size());
        return false;
    }
    target.take(std::move(result.movie));
    opened = OpenedFile{path, *r.kind, r.fileBytes, std::move(result.warnings), packDizOf(path)};
    return true;
}

bool folderEntries(const std::string& folder, std::vector<std::string>& entries, std::string& why) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        why = errnoReason(errno);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (const std::string& n : names) {
        std::string path = prefix + n;
        std::string head, tail, unread;
        uint64_t size = 0;
        if (!peekFile(path, LOOK_BYTES, SAUCE_BYTES, head, tail, size, unread)) {
            // Unreadable now: listed by its name alone, and skipped with its reason when reached.
            if (!isFolder(path) && (isMovieName(n) || mayBeSource(path, "", "", 0))) entries.push_back(path);
            continue;
        }
        // A file named as a movie is listed even when broken, to fail with its reason.
        if (isMovieName(n) || mayBeSource(path, head, tail, size))
            entries.push_back(path);
        else if (isArchive(path) && !archiveEntries(path, entries, unread))
            entries.push_back(path); // skipped with the reason when reached
    }
    return true;
}

bool archiveEntries(const std::string& archive, std::vector<std::string>& entries, std::string& why) {
    std::vector<ArchiveEntry> found;
    if (!listArchive(archive, LOOK_BYTES, found, why)) return false;
    std::sort(found.begin(), found.end(),
              [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.name < b.name; });
    for (const ArchiveEntry& e : found) {
        bool whole = e.problem.empty() && e.head.size() == e.size;
        std::string_view tail =
            whole ? std::string_view(e.head).substr(e.head.size() - std::min(e.head.size(), SAUCE_BYTES))
                  : "";
        bool may = e.problem.empty() ? mayBeSource(e.name, e.head, tail, e.size)
                                     : !looksLikeArchive(e.head) && mayBeSource(e.name, "", "", 0);
        if (may && !e.name.empty()) entries.push_back(archive + "/" + e.name);
    }
    return true;
}

std::string shownPath(const std::string& path) {
    std::string archive, entry;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 || !splitArchivePath(path, archive, entry)) return path;
    archive += "/";
    archive += safeText(entry);
    return archive;
}

std::string shownName(const std::string& path) {
    std::string archive, entry;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 || !splitArchivePath(path, archive, entry)) return baseName(path);
    return baseName(archive) + shownPath(path).substr(archive.size());
}

std::string warningsMessage(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return "";
    if (warnings.size() == 1) return warnings[0];
    return warnings[0] + " (+" + std::to_string(warnings.size() - 1) + " more)";
}

void Playlist::build(const std::vector<std::string>& names) {
    entries_.clear();
    list_ = names.size() > 1;
    for (const std::string& name : names) {
        bool folder = isFolder(name);
        bool archive = !folder && name != STDIN_NAME && isPack(name);
        if (!folder && !archive) {
            entries_.push_back(name);
            continue;
        }
        list_ = true;
        std::vector<std::string> found;
        std::string why;
        if (!(folder ? folderEntries(name, found, why) : archiveEntries(name, found, why)))
            recordFailure(name + ": " + why);
        else if (found.empty())
            recordFailure(name + ": holds no file the viewer opens");
        entries_.insert(entries_.end(), found.begin(), found.end());
    }
    skipped_.assign(entries_.size(), false);
}

bool Playlist::openFrom(Movie& target, size_t from, int direction, const ImportSettings& settings,
                        std::string& message) {
    std::string firstFailure;
    for (size_t i = from; i < entries_.size(); i = direction < 0 ? i - 1 : i + 1) {
        OpenedFile file;
        std::string why;
        if (openFile(target, entries_[i], settings, file, why)) {
            position_ = lastPosition_ = i;
            message = firstFailure.empty() ? warningsMessage(file.warnings) : firstFailure;
            opened_ = std::move(file);
            return true;
        }
        recordFailure(why);
        skipped_[i] = true;
        if (firstFailure.empty()) firstFailure = why;
        if (i == 0 && direction < 0) break;
    }
    message = firstFailure;
    return false;
}

bool Playlist::step(Movie& target, int direction, const ImportSettings& settings, std::string& message) {
    size_t at = position_ ? *position_ : lastPosition_;
    if (direction < 0 && at == 0) return false;
    if (direction > 0 && at + 1 >= entries_.size()) return false;
    return openFrom(target, direction < 0 ? at - 1 : at + 1, direction, settings, message);
}

std::string Playlist::fileLine() const {
    if (!list_) return "";
    if (!position_) return opened_ ? shownName(opened_->name) : "";
    std::string line = std::to_string(*position_ + 1) + "/" + std::to_string(entries_.size()) + " " +
                       shownName(entries_[*position_]);
    if (size_t skipped = size_t(std::count(skipped_.begin(), skipped_.end(), true)))
        line += " (" + std::to_string(skipped) + " skipped)";
    return line;
}

void Playlist::recordFailure(const std::string& message) {
    if (std::find(failures_.begin(), failures_.end(), message) == failures_.end())
        failures_.push_back(message);
}
