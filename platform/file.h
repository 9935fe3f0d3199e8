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
    // Moves the read position to `offset` bytes from the start; false on error.
    bool seek(uint64_t offset);
    // Size of the file in bytes, as it was when opened.
    uint64_t size() const { return size_; }
    // Closes the file if open.
    void close();

  private:
    int fd_ = -1;
    uint64_t size_ = 0;
};

struct stat;

// Whether two stat results name the same file: the same inode on the same device.
bool sameFile(const struct stat& a, const struct stat& b);

// The system calls by which AtomicFile makes its output durable, replaceable
// so that tests can see their order.
struct DurabilityCalls {
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
// The calls AtomicFile uses; by default the system's own.
extern DurabilityCalls durabilityCalls;

// An output file written through a temporary file beside it and renamed into
// place by commit(), so a failure never leaves a partial file: writes go out
// as they come, and an uncommitted file is removed when this is destroyed.
// The file gets the mode (and, where the process may, the owner and group) of
// the file it replaces, or 0666 less the umask when it is new. Its data
// reaches the disk before the rename, and the rename reaches it before
// commit() returns, so a crash leaves the old file or the new one.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    // Creates the temporary file for `path`; on failure sets `why`.
    bool open(const std::string& path, std::string* why);
    // Appends `n` bytes; after a failure every later write and commit fails.
    bool write(const void* data, size_t n);
    bool write(const std::string& bytes) { return write(bytes.data(), bytes.size()); }
    // Closes the temporary file and renames it over the path; on failure
    // removes it and sets `why`.
    bool commit(std::string* why);

  private:
    std::string path_;
    std::string tmp_;
    int fd_ = -1;
    int error_ = 0; // the first write error's errno
};

// Writes `bytes` to `path` through a temporary file renamed into place, so a
// failure never leaves a partial file. On failure sets `why`.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* why);

// The first `lookBytes` bytes and the last `tailBytes` bytes (which may overlap
// them) of the file `path`, and its size, read through one open. On failure sets `why`.
bool peekFile(const std::string& path, size_t lookBytes, size_t tailBytes, std::string& head,
              std::string& tail, uint64_t& size, std::string& why);
