// Archives read in place through libarchive: zip, lha/lzh, tar (plain or
// compressed), 7z, rar, cab, cpio, ar and ISO images. Entries are read into
// memory only, never written to disk: their names are text to show, never
// paths to open.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One regular file of an archive.
struct ArchiveEntry {
    std::string name;    // as the archive stores it; may hold "..", a leading "/" or control bytes
    uint64_t size = 0;   // unpacked, as the header says (0 when it says nothing)
    std::string head;    // its first bytes, up to the look asked for
    std::string problem; // why it cannot be read, or is no source of ours; empty when it can be
};

// Whether the file `path` is an archive libarchive reads.
bool isArchive(const std::string& path);
// Whether `bytes`, the start of some file, begin an archive (an archive inside an archive).
bool looksLikeArchive(std::string_view bytes);

// The regular files of the archive `path` (or held in `bytes`), in archive
// order, each with its first `lookBytes` bytes. An entry that is encrypted,
// larger than MAX_SOURCE_BYTES, an archive itself or cut off says so in its
// `problem`; one broken entry never hides those after it. False with `why`
// only when nothing can be listed at all.
bool listArchive(const std::string& path, size_t lookBytes, std::vector<ArchiveEntry>& entries,
                 std::string& why);
bool listArchiveBytes(std::string_view bytes, size_t lookBytes, std::vector<ArchiveEntry>& entries,
                      std::string& why);

// Reads the entry named exactly `name` from the archive `path` (or `bytes`)
// into `out` (with `ignoreCase`, the first whose name matches but for ASCII
// case). Refused with `why`: no such entry, an encrypted one, one the
// header says or the reading finds larger than MAX_SOURCE_BYTES (counted as
// it is read, since a header can lie), or a read error.
bool readArchiveEntry(const std::string& path, const std::string& name, std::string& out, std::string& why,
                      bool ignoreCase = false);
bool readArchiveEntryBytes(std::string_view bytes, const std::string& name, std::string& out,
                           std::string& why);
