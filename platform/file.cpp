#include "platform/file.h"

#include <cerrno>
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
    if (!err && fchmod(fd_, 0644) != 0) err = errno;
    if (::close(fd_) != 0 && !err) err = errno;
    fd_ = -1;
    if (!err && std::rename(tmp_.c_str(), path_.c_str()) != 0) err = errno;
    if (err) {
        std::remove(tmp_.c_str());
        if (why) *why = "cannot write " + path_ + ": " + errnoReason(err);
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
