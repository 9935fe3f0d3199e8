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

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* why) {
    std::string tmp = path + ".tmpXXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) {
        if (why) *why = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else {
            p += n;
            left -= size_t(n);
        }
    }
    if (ok && fchmod(fd, 0644) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        if (why) *why = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(tmp.c_str());
    }
    return ok;
}
