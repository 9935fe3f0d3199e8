#include "import/input.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "import/archive.h"
#include "import/source.h"
#include "platform/file.h"

namespace {

const char* const TOO_LARGE = "larger than 64 MiB";

// Standard input as first read: it cannot be read twice.
std::optional<std::string> stdinBytes;
std::string stdinError;

// Reads standard input to its end, refusing it once it passes MAX_SOURCE_BYTES.
bool readStdin(std::string& bytes, std::string& why) {
    if (!stdinBytes && stdinError.empty()) {
        std::string got;
        char chunk[64 * 1024];
        for (;;) {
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
            if (got.size() + size_t(n) > MAX_SOURCE_BYTES) {
                stdinError = TOO_LARGE;
                break;
            }
            got.append(chunk, size_t(n));
        }
    }
    if (!stdinBytes) return why = stdinError, false;
    bytes = *stdinBytes;
    return true;
}

} // namespace

bool splitArchivePath(const std::string& name, std::string& archive, std::string& entry) {
    for (size_t slash = name.find('/', 1); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        struct stat st {};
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
    input.name = name;
    input.bytes.clear();
    if (name == STDIN_NAME) return readStdin(input.bytes, why);
    struct stat st {};
    if (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return why = errnoReason(EISDIR), false;
    File file;
    std::string openWhy;
    if (!file.open(name.c_str(), File::Mode::ReadOnly, &openWhy)) {
        std::string archive, entry;
        if (openWhy != errnoReason(ENOENT) && openWhy != errnoReason(ENOTDIR)) return why = openWhy, false;
        if (!splitArchivePath(name, archive, entry)) return why = openWhy, false;
        return readArchiveEntry(archive, entry, input.bytes, why);
    }
    if (file.size() > MAX_SOURCE_BYTES) return why = TOO_LARGE, false;
    input.bytes.resize(size_t(file.size()));
    if (!file.readExact(input.bytes.data(), input.bytes.size())) return why = "read failed", false;
    return true;
}

bool peekFile(const std::string& path, size_t lookBytes, size_t tailBytes, std::string& head,
              std::string& tail, uint64_t& size, std::string& why) {
    File file;
    if (!file.open(path.c_str(), File::Mode::ReadOnly, &why)) return false;
    size = file.size();
    head.assign(size_t(std::min<uint64_t>(size, lookBytes)), '\0');
    if (!file.readExact(head.data(), head.size())) return why = "read failed", false;
    uint64_t tailSize = std::min<uint64_t>(size, tailBytes);
    if (size == head.size()) {
        tail = head.substr(head.size() - size_t(tailSize));
        return true;
    }
    tail.assign(size_t(tailSize), '\0');
    if (!file.seek(size - tailSize) || !file.readExact(tail.data(), tail.size()))
        return why = "read failed", false;
    return true;
}
