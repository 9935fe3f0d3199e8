// Archives read in place through libarchive: zip, 7z, tar, rar, lha/lzh and
// cab, plain or compressed with gzip, bzip2, xz, lzma, zstd, lz4 or compress.
// Only what libarchive does itself is enabled: no outside program is ever
// started to read anything. Entries are read into memory only, never written
// to disk: their names are text to show, never paths to open. Names are read
// as UTF-8 where the archive says so, in any locale.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One regular file of an archive.
struct ArchiveEntry {
    std::string name; // as the archive stores it, but for a leading "./"; may hold "..", a leading "/" or
                      // control bytes
    size_t place =
        0; // its place among all the archive's entries, from 0: duplicate names each have their own
    uint64_t size = 0;   // unpacked, as the header says (0 when it says nothing)
    std::string head;    // its first bytes, up to the look asked for
    std::string problem; // why it cannot be read, or is no source of ours; empty when it can be
};

// The problem of an entry that is itself an archive.
inline constexpr const char* NESTED_ARCHIVE = "an archive inside an archive; not opened";

// The most entries one listing takes, and the most bytes of names it keeps:
// past either, the rest are counted and left out.
inline constexpr size_t MAX_PACK_ENTRIES = 10000;
inline constexpr size_t MAX_PACK_NAME_BYTES = size_t(8) << 20;
// The most of a pack's FILE_ID.DIZ that is read.
inline constexpr size_t MAX_DIZ_BYTES = 64 << 10;

// What one walk through an archive found.
struct ArchiveListing {
    std::vector<ArchiveEntry> entries; // in archive order
    size_t leftOut = 0;                // regular files not listed: past the limits, or lost to damage
    std::string leftOutWhy;            // why they were left out, when some were
    std::string diz;                   // the first MAX_DIZ_BYTES of the FILE_ID.DIZ at the top, if any
};

// Takes, as each entry is read, what it needs of it; true when it took the
// entry (which counts towards the limits). Given one, a listing keeps no entries itself.
using KeepEntry = std::function<bool(ArchiveEntry&)>;

// Whether the file `path` is an archive libarchive reads. An archive that is
// recognised but cannot be read at all (an encrypted 7z header, say) counts,
// with the reason in `why`.
bool isArchive(const std::string& path, std::string* why = nullptr);
// Whether `bytes`, the start of some file, begin an archive (an archive inside an archive).
bool looksLikeArchive(std::string_view bytes);
// The program a file starting with `bytes` would need to be read (a
// compression libarchive leaves to an outside program), or null.
const char* outsideProgramFor(std::string_view bytes);

// The regular files of the archive `path` (or held in `bytes`), walked once,
// each with its first `lookBytes` bytes, kept in `listing` or given to `keep`. An entry that is encrypted,
// larger than MAX_SOURCE_BYTES, an archive itself, compressed for an outside program or cut off says so in
// its `problem`; one broken entry never hides those after it, and the ones a
// cut takes away are counted in `leftOut`. False with `why` only when
// nothing can be listed at all.
bool listArchive(const std::string& path, size_t lookBytes, ArchiveListing& listing, std::string& why,
                 const KeepEntry& keep = nullptr);
bool listArchiveBytes(std::string_view bytes, size_t lookBytes, ArchiveListing& listing, std::string& why,
                      const KeepEntry& keep = nullptr);

// Any place: the first entry by that name.
inline constexpr size_t ANY_PLACE = size_t(-1);

// Reads the entry named `name` (a leading "./" aside) from the archive
// `path` (or `bytes`) into `out`: the one at `place` when given, else the
// first by that name. Refused with `why`: no such entry, an encrypted one,
// one the header says or the reading finds larger than MAX_SOURCE_BYTES
// (counted as it is read, since a header can lie), or a read error.
bool readArchiveEntry(const std::string& path, const std::string& name, std::string& out, std::string& why,
                      size_t place = ANY_PLACE);
bool readArchiveEntryBytes(std::string_view bytes, const std::string& name, std::string& out,
                           std::string& why, size_t place = ANY_PLACE);

// The first MAX_DIZ_BYTES of the FILE_ID.DIZ (any case) at the top of the archive `path`, or "".
std::string readPackDiz(const std::string& path);
