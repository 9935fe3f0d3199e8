/*
 * Reads a source's bytes from a named file, from standard input or from an archive entry, each
 * capped at MAX_SOURCE_BYTES. Standard input is read once into file-scope state, and every later
 * call reuses both its bytes and any failure. A path that cannot be opened because part of it is
 * missing or not a directory is tried as ARCHIVE/ENTRY, split at the first leading part that is a
 * regular file. Through `first`, a caller can consume an opened file in place before it would be
 * read whole.
 */
#include "import/input.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "import/archive.h"
#include "movie/reader.h"
#include "platform/file.h"

namespace {

const char* const TOO_LARGE = "larger than 64 MiB";

// Standard input as first read: it cannot be read twice.
std::optional<std::string> stdinBytes;
// Set when the one read of standard input fails; it is kept so that later calls give the same
// reason without reading again.
std::string stdinError;

} // namespace

bool standardInput(std::string_view& bytes, std::string& why) {
    // Read from a terminal, "-" would wait for typing that never comes: it must be a pipe or a file.
    if (!stdinBytes && stdinError.empty() && isatty(STDIN_FILENO))
        stdinError = "standard input is a terminal";
    if (!stdinBytes && stdinError.empty()) {
        std::string got;
        char chunk[64 * 1024];
        for (;;) {
            // Reads in 64 KiB chunks until end of file; a read interrupted by a signal (EINTR) is
            // retried.
            ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                stdinError = errnoReason(errno);
                break;
            }
            if (n == 0) {
                stdinBytes = std::move(got);
                break;
            }
            // Checked before appending, so the stream is refused as soon as the next chunk would
            // pass the cap, without reading the rest.
            if (got.size() + size_t(n) > MAX_SOURCE_BYTES) {
                stdinError = TOO_LARGE;
                break;
            }
            got.append(chunk, size_t(n));
        }
    }
    if (!stdinBytes) return why = stdinError, false;
    // `bytes` views the stored string, which lives until the program ends.
    bytes = *stdinBytes;
    return true;
}

bool splitArchivePath(const std::string& name, std::string& archive, std::string& entry) {
    // Starts at 1 so the slash of an absolute path is not a split point. For "a/b.zip/c/d" it
    // stats "a" (a directory, so it goes on), then "a/b.zip" (a regular file), giving entry "c/d".
    for (size_t slash = name.find('/', 1); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        struct stat st {};
        // A prefix that does not exist, or that is neither a directory nor a regular file, ends
        // the search.
        if (stat(name.substr(0, slash).c_str(), &st) != 0) return false;
        if (S_ISDIR(st.st_mode)) continue;
        if (!S_ISREG(st.st_mode)) return false;
        archive = name.substr(0, slash);
        entry = name.substr(slash + 1);
        return true;
    }
    return false;
}

bool readInput(const std::string& name, Input& input, std::string& why) {
    bool taken = false;
    return readInput(name, input, why, nullptr, taken);
}

bool readInput(const std::string& name, Input& input, std::string& why,
               const std::function<bool(ByteSource&)>& first, bool& taken) {
    taken = false;
    input.name = name;
    input.bytes.clear();
    std::string_view piped;
    // Standard input is never offered to `first`; its stored bytes are copied into input.bytes.
    if (name == STDIN_NAME) return standardInput(piped, why) && (input.bytes.assign(piped), true);
    struct stat st {};
    // A directory is refused before opening, with the reason EISDIR gives.
    if (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return why = errnoReason(EISDIR), false;
    File file;
    std::string openWhy;
    if (!file.open(name.c_str(), File::Mode::ReadOnly, &openWhy)) {
        std::string archive, entry;
        // A name longer than the system takes may still name an entry.
        if (openWhy != errnoReason(ENOENT) && openWhy != errnoReason(ENOTDIR) &&
            openWhy != errnoReason(ENAMETOOLONG))
            return why = openWhy, false;
        // When no split is found, the open's own reason is kept, so a plain missing file still
        // reads as missing.
        if (!splitArchivePath(name, archive, entry)) return why = openWhy, false;
        return readArchiveEntry(archive, entry, input.bytes, why);
    }
    // The size is checked before any byte is read, so a too-large file is refused without being
    // read through.
    if (file.size() > MAX_SOURCE_BYTES) return why = TOO_LARGE, false;
    if (first) {
        FileSource source(file);
        // When `first` declines the file, it is rewound so the whole read below starts at byte 0.
        if ((taken = first(source))) return true;
        if (!file.seek(0)) return why = "read failed", false;
    }
    input.bytes.resize(size_t(file.size()));
    if (!file.readExact(input.bytes.data(), input.bytes.size())) return why = "read failed", false;
    return true;
}

bool readInput(const SourceAddress& address, Input& input, std::string& why) {
    input.name = address.whole();
    input.bytes.clear();
    // A problem found by an earlier listing refuses the address without touching the file.
    if (!address.problem.empty()) return why = address.problem, false;
    if (!address.inArchive()) return readInput(address.file, input, why);
    if (address.file != STDIN_NAME)
        return readArchiveEntry(address.file, address.entry, input.bytes, why, address.place);
    // An archive on standard input is taken from the stored bytes, and its entry is extracted from
    // them.
    std::string_view archive;
    return standardInput(archive, why) &&
           readArchiveEntryBytes(archive, address.entry, input.bytes, why, address.place);
}
