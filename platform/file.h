// POSIX file access: an existing regular file, read with exact-length reads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The error number `err` in lower-case words, as messages quote it
// ("no such file", "permission denied").
std::string errnoReason(int err);

class File {
  public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // ReadWriteOrReadOnly opens for reading and writing, and for reading only
    // when writing is refused by permissions or a read-only file system.
    enum class Mode { ReadOnly, ReadWrite, ReadWriteOrReadOnly };
    // Opens an existing regular file; directories, FIFOs and devices are
    // refused without blocking. On failure returns false and sets `why`.
    bool open(const char* name, Mode mode, std::string* why = nullptr);
    // Reads exactly `n` bytes, retrying short reads; false at end of file or error.
    bool readExact(void* dst, size_t n);
    // Size of the file in bytes, as it was when opened.
    uint64_t size() const { return size_; }
    // Closes the file if open.
    void close();

  private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

// Writes `bytes` to `path` through a temporary file renamed into place, so a
// failure never leaves a partial file. On failure sets `why`.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* why);
