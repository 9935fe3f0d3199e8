#include "platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string errnoReason(int err) {
    if (err == ENOENT) return "no such file";
    std::string text = std::strerror(err);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
    return text;
}

File::~File() { close(); }

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool File::open(const char* name, Mode mode, std::string* why) {
    close();
    // O_NONBLOCK keeps a FIFO or device from blocking the open; it is cleared
    // again once we know the file is regular.
    int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(name, flags | (mode == Mode::ReadOnly ? O_RDONLY : O_RDWR));
    if (fd < 0 && mode == Mode::ReadWriteOrReadOnly && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(name, flags | O_RDONLY);
    if (fd < 0) {
        if (why) *why = errnoReason(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (why) *why = "not a regular file";
        ::close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = uint64_t(st.st_size);
    return true;
}

bool File::readExact(void* dst, size_t n) {
    auto* p = static_cast<unsigned char*>(dst);
    while (n > 0) {
        ssize_t got = ::read(fd_, p, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

DurabilityCalls durabilityCalls = {::fsync, ::rename};

namespace {

// The process's umask. There is no call that only reads it, and the viewer
// and cmvtool are single-threaded, so it is set and put straight back.
mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The folder that holds `path`, for syncing the rename.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives the temporary file `fd` the permissions the output should have: those
// of the file at `path` that it replaces (its owner and group too, where the
// process may), or 0666 less the umask for a new file.
int takeModeFrom(const std::string& path, int fd) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Changing the owner may clear set-id bits, so the mode comes after it.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) {
            // Neither is ours to give: the new file stays the writer's own.
        }
        return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
    }
    return fchmod(fd, 0666 & ~currentUmask()) == 0 ? 0 : errno;
}

// Syncs the folder `folder` so that a rename inside it is on the disk. File
// systems that cannot sync a folder say EINVAL; nothing more can be done there.
int syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = durabilityCalls.fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err;
}

} // namespace

bool File::seek(uint64_t offset) {
    return offset <= uint64_t(INT64_MAX) && lseek(fd_, off_t(offset), SEEK_SET) == off_t(offset);
}

AtomicFile::~AtomicFile() {
    if (fd_ < 0) return;
    ::close(fd_);
    std::remove(tmp_.c_str());
}

bool AtomicFile::open(const std::string& path, std::string* why) {
    path_ = path;
    tmp_ = path + ".tmpXXXXXX";
    fd_ = mkstemp(tmp_.data());
    if (fd_ < 0) {
        if (why) *why = "cannot create a temporary file beside " + path + ": " + errnoReason(errno);
        return false;
    }
    error_ = 0;
    return true;
}

bool AtomicFile::write(const void* data, size_t n) {
    if (fd_ < 0 || error_) return false;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t written = ::write(fd_, p, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error_ = written < 0 ? errno : EIO;
            return false;
        }
        p += written;
        n -= size_t(written);
    }
    return true;
}

bool AtomicFile::commit(std::string* why) {
    if (fd_ < 0) {
        if (why) *why = "cannot write " + path_ + ": not open";
        return false;
    }
    int err = error_;
    if (!err) err = takeModeFrom(path_, fd_);
    if (!err && durabilityCalls.fsync(fd_) != 0) err = errno;
    if (::close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
    if (!err && durabilityCalls.rename(tmp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err) {
        std::remove(tmp_.c_str());
        if (why) *why = "cannot write " + path_ + ": " + errnoReason(err);
        return false;
    }
    // The new file is in place; a folder that cannot be synced is still
    // reported, since a crash could then lose the rename.
    if (int folderErr = syncFolder(folderOf(path_))) {
        if (why) *why = "cannot sync the folder of " + path_ + ": " + errnoReason(folderErr);
        return false;
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* why) {
    AtomicFile file;
    if (!file.open(path, why)) return false;
    file.write(bytes);
    return file.commit(why);
}

bool peekFile(const std::string& path, size_t lookBytes, size_t tailBytes, std::string& head,
              std::string& tail, uint64_t& size, std::string& why) {
    // Listing a folder peeks at every file: the fewest system calls that
    // refuse a FIFO or device without blocking on it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return why = errnoReason(errno), false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) why = "not a regular file";
    size = ok ? uint64_t(st.st_size) : 0;
    auto readAt = [&](std::string& out, uint64_t at, uint64_t n) {
        out.assign(size_t(n), '\0');
        ssize_t got = n ? ::pread(fd, out.data(), out.size(), off_t(at)) : 0;
        if (got < 0) return why = errnoReason(errno), false;
        out.resize(size_t(got));
        return true;
    };
    uint64_t tailSize = std::min<uint64_t>(size, tailBytes);
    ok = ok && readAt(head, 0, std::min<uint64_t>(size, lookBytes));
    if (ok && size <= head.size())
        tail = head.substr(head.size() - std::min(head.size(), size_t(tailSize)));
    else if (ok)
        ok = readAt(tail, size - tailSize, tailSize);
    ::close(fd);
    return ok;
}
