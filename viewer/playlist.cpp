/*
 * Turns the names given on the command line into a playlist of openable entries and opens them one
 * at a time. Plain names are kept as typed; folders are listed in sorted order without their dot
 * files; archives, and standard input when it holds one, are expanded into one address per entry
 * that may be a source. Playlist::build fills the entries, the packs' FILE_ID.DIZ texts, the
 * left-out count and the skipped flags, and openFrom, step and fileLine then walk and describe
 * that list. Each failure message is kept once, in the order first seen.
 */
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
    // Start is the index just after the last slash. For "dir/.rc", start and dot are both 4, so
    // false; for "a.b/c", dot 1 is before start 4, so false.
    size_t start = name.find_last_of('/');
    start = start == std::string::npos ? 0 : start + 1;
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && dot > start;
}

// An importer's error as "PATH: REASON".
std::string namedError(const std::string& path, const std::string& error) {
    // For path "x.cmv", the error "cannot read x.cmv: gone" becomes "x.cmv: gone". An error
    // already opening with "x.cmv:" is kept, and any other error gets the prefix.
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
    // Compares only the last four characters, and needs a name longer than that, so a name that is
    // nothing but the extension does not count.
    return name.size() > 4 && name.compare(name.size() - 4, 4, MOVIE_EXTENSION) == 0;
}

bool isFolder(const std::string& path) {
    // stat follows symbolic links, so a link to a folder counts as one; a name that cannot be
    // stat'ed is not a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// `file` followed by the entry of `address`, if it has one, escaped as outside text.
std::string withEntry(std::string file, const SourceAddress& address) {
    // Only the entry goes through safeText, because entry names come from inside an archive.
    if (!address.inArchive()) return file;
    file += "/";
    file += safeText(address.entry);
    return file;
}

// The message for a failure to open `path`, at `address`: "PATH: REASON", an entry's name escaped.
std::string failureMessage(const std::string& path, const SourceAddress& address, const Recognition& r,
                           const ImportResult& result) {
    // A recognised kind reports the importer's error; an unrecognised one reports why recognition
    // failed. A leading whole path is then rebuilt with the entry escaped, so a raw entry name
    // never reaches the message.
    std::string message = r.kind ? namedError(path, result.error) : path + ": " + r.why;
    if (message.compare(0, path.size(), path) == 0)
        message = withEntry(address.file, address) + message.substr(path.size());
    return message;
}

// `opened` for the movie made from `path`, whose address is `address`.
OpenedFile openedFile(const std::string& path, const SourceAddress& address, const Recognition& r,
                      ImportResult& result, std::string diz) {
    return OpenedFile{path,           *r.kind,           r.fileBytes, std::move(result.warnings),
                      std::move(diz), shownName(address)};
}

// Whether standard input holds an archive to list; `bytes` are then its bytes.
bool stdinIsPack(std::string_view& bytes) {
    // The tail takes at most the input's size, so a short input does not underflow. Input that may
    // be a source itself is never treated as a pack, even when it also looks like an archive.
    std::string why;
    if (!standardInput(bytes, why)) return false;
    std::string_view head = bytes.substr(0, LOOK_BYTES),
                     tail = bytes.substr(bytes.size() - std::min(bytes.size(), SAUCE_BYTES));
    return !mayBeSource(STDIN_NAME, head, tail, bytes.size()) && looksLikeArchive(bytes);
}

// Opens the list entry at `address`, whose pack's FILE_ID.DIZ is `diz`.
bool openAt(Movie& target, const SourceAddress& address, const ImportSettings& settings, OpenedFile& opened,
            std::string& message, const std::string& diz) {
    // A name from the command line or a folder is opened as typed (".cmv" completed, an entry's name split).
    if (!address.inArchive() && address.problem.empty())
        return openFile(target, address.file, settings, opened, message);
    // Archive entries, and names that carry a recorded problem, are imported by address, so a
    // failure is worded by failureMessage.
    ImportResult result;
    Recognition r;
    std::string path = address.whole();
    if (!importRecognised(address, settings, result, r)) {
        message = failureMessage(path, address, r, result);
        return false;
    }
    // The target is replaced only on success; after a failure it keeps the movie it held.
    target.take(std::move(result.movie));
    opened = openedFile(path, address, r, result, diz);
    return true;
}

} // namespace

// A file that may be a source is never a pack. isArchive can succeed and still set `why` for a
// broken archive, which build then records as a listing failure.
bool isPack(const std::string& path, std::string& why) {
    std::string head, tail, unread;
    uint64_t size = 0;
    return peekFile(path, LOOK_BYTES, SAUCE_BYTES, head, tail, size, unread) &&
           !mayBeSource(path, head, tail, size) && isArchive(path, &why);
}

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
        // The completed name replaces the first attempt only when it was recognised or failed for
        // another reason. When both are missing, the message names what was typed.
        if (completed.kind || completed.why != r.why) {
            path = name + MOVIE_EXTENSION;
            r = completed;
            ok = completedOk;
            result = std::move(completedResult);
        }
    }
    // addressOf splits the path into archive and entry only when the path does not exist as it
    // stands.
    SourceAddress address = addressOf(path);
    if (!ok) {
        message = failureMessage(path, address, r, result);
        return false;
    }
    target.take(std::move(result.movie));
    // A FILE_ID.DIZ is read from the pack only when the movie came from inside one.
    opened = openedFile(path, address, r, result, address.inArchive() ? readPackDiz(address.file) : "");
    return true;
}

bool openFile(Movie& target, const SourceAddress& address, const ImportSettings& settings, OpenedFile& opened,
              std::string& message) {
    return openAt(target, address, settings, opened, message, "");
}

bool folderEntries(const std::string& folder, Listing& listing, std::string& why) {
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
    // The prefix avoids a doubled slash; an empty folder name gives bare entry names.
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // Movie-named files and possible sources are listed by path, and archives are expanded into
    // their entries in place. An archive that is broken or cannot be listed is listed once,
    // carrying its reason as its problem. Anything else is dropped without a note.
    for (const std::string& n : names) {
        std::string path = prefix + n;
        std::string head, tail, unread;
        uint64_t size = 0;
        if (!peekFile(path, LOOK_BYTES, SAUCE_BYTES, head, tail, size, unread)) {
            // Unreadable now: listed by its name alone, and skipped with its reason when reached.
            if (!isFolder(path) && (isMovieName(n) || mayBeSource(path, "", "", 0)))
                listing.entries.push_back(SourceAddress{path});
            continue;
        }
        // A file named as a movie is listed even when broken, to fail with its reason.
        if (isMovieName(n) || mayBeSource(path, head, tail, size))
            listing.entries.push_back(SourceAddress{path});
        else if (std::string broken;
                 isArchive(path, &broken) && (!broken.empty() || !archiveEntries(path, listing, broken)))
            listing.entries.push_back(SourceAddress{path, "", ANY_PLACE, broken}); // skipped with the reason
    }
    return true;
}

bool archiveEntries(const std::string& archive, Listing& listing, std::string& why,
                    const std::string_view* bytes) {
    std::vector<SourceAddress> found;
    // Each entry is judged as it is read and only its address is kept.
    KeepEntry keep = [&](ArchiveEntry& e) {
        // Only an entry read whole, with no problem, supplies its own tail; otherwise recognition
        // gets an empty tail.
        bool whole = e.problem.empty() && e.head.size() == e.size;
        std::string_view tail =
            whole ? std::string_view(e.head).substr(e.head.size() - std::min(e.head.size(), SAUCE_BYTES))
                  : "";
        bool nested = e.problem == NESTED_ARCHIVE;
        // An entry with a problem is still kept, to fail with its reason when reached, except for
        // a nested archive.
        bool may = e.problem.empty() ? mayBeSource(e.name, e.head, tail, e.size) : !nested;
        // An entry with an empty name is shown as "?".
        if (may) found.push_back(SourceAddress{archive, e.name.empty() ? "?" : e.name, e.place, e.problem});
        return may;
    };
    ArchiveListing walked;
    if (!(bytes ? listArchiveBytes(*bytes, LOOK_BYTES, walked, why, keep)
                : listArchive(archive, LOOK_BYTES, walked, why, keep)))
        return false;
    // Stable, so entries with equal names keep their order in the archive.
    std::stable_sort(found.begin(), found.end(),
                     [](const SourceAddress& a, const SourceAddress& b) { return a.entry < b.entry; });
    listing.entries.insert(listing.entries.end(), std::make_move_iterator(found.begin()),
                           std::make_move_iterator(found.end()));
    // Example: three entries left out add 3 to the count and the note "ARCHIVE: 3 left out: WHY".
    if (walked.leftOut > 0) {
        listing.leftOut += walked.leftOut;
        listing.notes.push_back(archive + ": " + std::to_string(walked.leftOut) +
                                " left out: " + walked.leftOutWhy);
    }
    if (!walked.diz.empty()) listing.dizs[archive] = std::move(walked.diz);
    return true;
}

SourceAddress addressOf(const std::string& name) {
    // STDIN_NAME is never split; any other name that exists as a file or folder is taken whole.
    SourceAddress address{name};
    struct stat st {};
    if (name != STDIN_NAME && stat(name.c_str(), &st) != 0)
        splitArchivePath(name, address.file, address.entry);
    return address;
}

std::string shownPath(const SourceAddress& address) { return withEntry(address.file, address); }

std::string shownName(const SourceAddress& address) { return withEntry(baseName(address.file), address); }

// Three warnings give "FIRST (+2 more)".
std::string warningsMessage(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return "";
    if (warnings.size() == 1) return warnings[0];
    return warnings[0] + " (+" + std::to_string(warnings.size() - 1) + " more)";
}

void Playlist::build(const std::vector<std::string>& names) {
    // Failures, the position and the opened file are not cleared here; only what the names yield
    // is rebuilt.
    entries_.clear();
    dizs_.clear();
    leftOut_ = 0;
    // Two or more names make a list, and any folder or archive below also makes one, even when it
    // is named alone.
    list_ = names.size() > 1;
    for (const std::string& name : names) {
        std::string why;
        std::string_view piped;
        bool folder = isFolder(name);
        bool fromStdin = !folder && name == STDIN_NAME && stdinIsPack(piped);
        bool archive = fromStdin || (!folder && name != STDIN_NAME && isPack(name, why));
        // A plain name is not checked here: a missing or unknown file fails only when it is
        // reached.
        if (!folder && !archive) {
            entries_.push_back(SourceAddress{name});
            continue;
        }
        list_ = true;
        Listing found;
        // A reason already set by isPack means a broken archive, which is not listed.
        bool listed =
            why.empty() && (folder ? folderEntries(name, found, why)
                                   : archiveEntries(name, found, why, fromStdin ? &piped : nullptr));
        if (!listed)
            recordFailure(name + ": " + why);
        else if (found.entries.empty() && found.leftOut == 0)
            recordFailure(name + ": holds no file the viewer opens");
        for (const std::string& note : found.notes) recordFailure(note);
        leftOut_ += found.leftOut;
        // On a duplicate archive name, merge keeps the FILE_ID.DIZ already stored.
        dizs_.merge(found.dizs);
        entries_.insert(entries_.end(), std::make_move_iterator(found.entries.begin()),
                        std::make_move_iterator(found.entries.end()));
    }
    // An entry known to be unreadable counts as skipped from the start.
    skipped_.assign(entries_.size(), false);
    for (size_t i = 0; i < entries_.size(); ++i) skipped_[i] = !entries_[i].problem.empty();
}

bool Playlist::openFrom(Movie& target, size_t from, int direction, const ImportSettings& settings,
                        std::string& message) {
    std::string firstFailure;
    // Walks from `from` in either direction until one entry opens. With `from` past the end,
    // nothing is tried and the message comes back empty.
    for (size_t i = from; i < entries_.size(); i = direction < 0 ? i - 1 : i + 1) {
        OpenedFile file;
        std::string why;
        const SourceAddress& at = entries_[i];
        auto diz = at.inArchive() ? dizs_.find(at.file) : dizs_.end();
        if (openAt(target, at, settings, file, why, diz == dizs_.end() ? std::string() : diz->second)) {
            // The first failure met on the way is shown in place of the opened file's warnings.
            position_ = lastPosition_ = i;
            message = firstFailure.empty() ? warningsMessage(file.warnings) : firstFailure;
            opened_ = std::move(file);
            return true;
        }
        recordFailure(why);
        skipped_[i] = true;
        if (firstFailure.empty()) firstFailure = why;
        // Stops at index 0 when walking back, since the unsigned index would otherwise wrap
        // around.
        if (i == 0 && direction < 0) break;
    }
    message = firstFailure;
    return false;
}

bool Playlist::step(Movie& target, int direction, const ImportSettings& settings, std::string& message) {
    // With nothing open, steps from the last entry that opened.
    size_t at = position_ ? *position_ : lastPosition_;
    if (direction < 0 && at == 0) return false;
    // Example: with 5 entries at index 4, a forward step returns false and leaves the message as
    // it was.
    if (direction > 0 && at + 1 >= entries_.size()) return false;
    return openFrom(target, direction < 0 ? at - 1 : at + 1, direction, settings, message);
}

std::string Playlist::fileLine() const {
    if (!list_) return "";
    // With no position, the last opened file's shown name is used, or nothing.
    if (!position_) return opened_ ? opened_->shown : "";
    // Example: "3/10 NAME (2 skipped)", where skipped counts the flagged entries plus those left
    // out of archives; it is omitted at zero.
    std::string line = std::to_string(*position_ + 1) + "/" + std::to_string(entries_.size()) + " " +
                       shownName(entries_[*position_]);
    if (size_t skipped = size_t(std::count(skipped_.begin(), skipped_.end(), true)) + leftOut_)
        line += " (" + std::to_string(skipped) + " skipped)";
    return line;
}

void Playlist::recordFailure(const std::string& message) {
    if (std::find(failures_.begin(), failures_.end(), message) == failures_.end())
        failures_.push_back(message);
}
