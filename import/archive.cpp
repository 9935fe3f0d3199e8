#include "import/archive.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>

#include "import/source_cap.h"
#include "platform/file.h"

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;
using Support = int (*)(archive*);

// The compressions libarchive undoes itself. Each is enabled only where this
// build of libarchive has its library: without it, libarchive would run an
// outside program (its support call then says ARCHIVE_WARN).
const Support FILTERS[] = {archive_read_support_filter_gzip,    archive_read_support_filter_bzip2,
                           archive_read_support_filter_xz,      archive_read_support_filter_lzma,
                           archive_read_support_filter_zstd,    archive_read_support_filter_lz4,
                           archive_read_support_filter_compress};
// The formats of art packs; none of them starts a program.
const Support FORMATS[] = {archive_read_support_format_zip,  archive_read_support_format_7zip,
                           archive_read_support_format_tar,  archive_read_support_format_rar,
                           archive_read_support_format_rar5, archive_read_support_format_lha,
                           archive_read_support_format_cab};

// Which of FILTERS this libarchive handles in-process, asked once.
const std::vector<Support>& inProcessFilters() {
    static const std::vector<Support> filters = [] {
        std::vector<Support> ok;
        for (Support filter : FILTERS) {
            ArchivePtr probe(archive_read_new(), archive_read_free);
            if (filter(probe.get()) == ARCHIVE_OK) ok.push_back(filter);
        }
        return ok;
    }();
    return filters;
}

// Names are converted by libarchive to the locale's character set, and an
// entry flagged as UTF-8 has no name at all in the C locale. While one of
// these lives, this thread reads names as UTF-8, whatever the locale.
class Utf8Names {
  public:
    Utf8Names() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        if (utf8) old_ = uselocale(utf8);
    }
    ~Utf8Names() {
        if (old_) uselocale(old_);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

  private:
    locale_t old_ = nullptr;
};

// A reader for the formats and compressions of packs.
ArchivePtr newReader() {
    // libarchive turns each entry's DOS time into a time_t with mktime, and
    // glibc reads /etc/localtime again at every such call while TZ is unset:
    // naming that same zone once spares a file look-up for every entry.
    static const bool zoneNamed = setenv("TZ", ":/etc/localtime", 0) == 0;
    (void)zoneNamed;
    ArchivePtr a(archive_read_new(), archive_read_free);
    for (Support filter : inProcessFilters()) filter(a.get());
    for (Support format : FORMATS) format(a.get());
    return a;
}

// The reason libarchive gives, or `fallback`.
std::string reasonOf(archive* a, const char* fallback) {
    const char* text = archive_error_string(a);
    return text && *text ? text : fallback;
}

// Opens the archive `path`, or `bytes` when `path` is null. A failure leaves
// the reader (to tell what it took the bytes for) and sets `why`.
ArchivePtr openReader(const std::string* path, std::string_view bytes, std::string& why, bool& opened) {
    ArchivePtr a = newReader();
    int r = path ? archive_read_open_filename(a.get(), path->c_str(), 64 * 1024)
                 : archive_read_open_memory(a.get(), bytes.data(), bytes.size());
    opened = r == ARCHIVE_OK;
    if (!opened) why = reasonOf(a.get(), "not an archive");
    return a;
}

ArchivePtr openReader(const std::string* path, std::string_view bytes, std::string& why) {
    bool opened = false;
    ArchivePtr a = openReader(path, bytes, why, opened);
    return opened ? std::move(a) : ArchivePtr(nullptr, archive_read_free);
}

const char* const TOO_LARGE = "larger than 64 MiB unpacked";

// Reads the current entry's data into `out`, at most `limit` bytes; with
// `whole`, more than MAX_SOURCE_BYTES is refused.
bool readData(archive* a, size_t limit, bool whole, std::string& out, std::string& why) {
    char chunk[16 * 1024];
    for (;;) {
        la_ssize_t n = archive_read_data(a, chunk, sizeof chunk);
        if (n == 0) return true;
        if (n < 0) {
            why = reasonOf(a, "read failed");
            return false;
        }
        if (whole && out.size() + size_t(n) > MAX_SOURCE_BYTES) {
            why = TOO_LARGE;
            return false;
        }
        out.append(chunk, std::min(size_t(n), limit - out.size()));
        if (out.size() >= limit) return true;
    }
}

// Reads the rest of the current entry's data and throws it away.
void readPast(archive* a) {
    char chunk[16 * 1024];
    while (archive_read_data(a, chunk, sizeof chunk) > 0) {
    }
}

// Why the entry `e` cannot be read, before reading its data; empty when it can.
std::string refusalOf(archive_entry* e) {
    if (archive_entry_is_encrypted(e)) return "encrypted; not read";
    if (archive_entry_size_is_set(e) && uint64_t(archive_entry_size(e)) > MAX_SOURCE_BYTES) return TOO_LARGE;
    return "";
}

// `name` without the "./" that tar puts before every name.
std::string_view withoutDotSlash(std::string_view name) {
    while (name.size() > 2 && name.substr(0, 2) == "./") name.remove_prefix(2);
    return name;
}

// The entry's name (see ArchiveEntry), or empty when the archive's name cannot be read.
std::string nameOf(archive_entry* e) {
    const char* name = archive_entry_pathname(e);
    if (!name) name = archive_entry_pathname_utf8(e);
    return name ? std::string(withoutDotSlash(name)) : std::string();
}

bool isSevenZip(archive* a) { return (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_7ZIP; }

// Walks the archive's regular files, calling `visit(entry, place)` for each
// until it returns false; `headers` counts every entry read. In a 7z what an
// entry leaves unread is read through, not skipped: libarchive 3.6.2 loses
// its place in a solid 7z when it skips an entry whose size is a multiple of 64 KiB.
template <class Visit> bool walk(archive* a, std::string& why, size_t& headers, Visit visit) {
    for (size_t place = 0;; ++place) {
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF) return true;
        if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
            why = reasonOf(a, "the archive is damaged");
            return false;
        }
        headers = place + 1;
        if (archive_entry_filetype(e) == AE_IFREG && !visit(e, place)) return true;
        if (isSevenZip(a)) readPast(a);
    }
}

// Little-endian 16-bit value at `at` in `bytes`.
size_t u16At(std::string_view bytes, size_t at) {
    return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8;
}

// The number of entries the zip whose last bytes are `tail` says it holds
// (its end of central directory record), or 0 when that is not known.
size_t zipDeclaredEntries(std::string_view tail) {
    constexpr size_t RECORD = 22;
    for (size_t at = tail.size() >= RECORD ? tail.size() - RECORD + 1 : 0; at-- > 0;)
        if (tail.substr(at, 4) == "PK\x05\x06") {
            size_t n = u16At(tail, at + 10);
            return n == 0xFFFF ? 0 : n;
        }
    return 0;
}

// How many entries an archive cut off or damaged after `headers` entries has
// lost: what a zip's directory says beyond them, or at least one.
size_t lostEntries(archive* a, const std::string* path, std::string_view bytes, size_t headers) {
    size_t declared = 0;
    if ((archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP) {
        constexpr size_t TAIL = 22 + 0xFFFF;
        std::string head, tail, why;
        uint64_t size = 0;
        if (!path)
            declared = zipDeclaredEntries(bytes.substr(bytes.size() - std::min(bytes.size(), TAIL)));
        else if (peekFile(*path, 0, TAIL, head, tail, size, why))
            declared = zipDeclaredEntries(tail);
    }
    return declared > headers ? declared - headers : 1;
}

// Whether `name` is a pack's description at its top.
bool isPackDiz(const std::string& name) {
    return name.size() == 11 && std::equal(name.begin(), name.end(), "FILE_ID.DIZ",
                                           [](char x, char y) { return std::toupper(uint8_t(x)) == y; });
}

bool list(const std::string* path, std::string_view bytes, size_t lookBytes, ArchiveListing& listing,
          std::string& why, const KeepEntry& keep, const ListingProgress& progress) {
    Utf8Names utf8;
    ArchivePtr a = openReader(path, bytes, why);
    if (!a) return false;
    std::string damage;
    size_t headers = 0, nameBytes = 0, taken = 0, files = 0;
    bool full = false, stopped = false;
    walk(a.get(), damage, headers, [&](archive_entry* e, size_t place) {
        if (progress && !progress(files)) {
            stopped = true;
            return false;
        }
        ++files;
        ArchiveEntry entry;
        entry.name = nameOf(e);
        entry.place = place;
        full = full || taken >= MAX_PACK_ENTRIES || nameBytes + entry.name.size() > MAX_PACK_NAME_BYTES;
        if (full) {
            ++listing.leftOut;
            return true;
        }
        entry.size = archive_entry_size_is_set(e) ? uint64_t(archive_entry_size(e)) : 0;
        entry.problem = entry.name.empty() ? "its name cannot be read" : refusalOf(e);
        bool diz = listing.diz.empty() && isPackDiz(entry.name);
        size_t look = diz ? std::max(lookBytes, MAX_DIZ_BYTES) : lookBytes;
        if (entry.problem.empty() && !readData(a.get(), look, false, entry.head, entry.problem))
            entry.head.clear();
        if (diz) listing.diz = entry.head;
        if (entry.head.size() > lookBytes) entry.head.resize(lookBytes);
        if (entry.problem.empty() && looksLikeArchive(entry.head)) entry.problem = NESTED_ARCHIVE;
        if (const char* program = entry.problem.empty() ? outsideProgramFor(entry.head) : nullptr)
            entry.problem = std::string("compressed for ") + program + ", an outside program; not read";
        size_t nameSize = entry.name.size();
        if (keep ? !keep(entry) : (listing.entries.push_back(std::move(entry)), false)) return true;
        ++taken;
        nameBytes += nameSize;
        return true;
    });
    if (full)
        listing.leftOutWhy = "more than " + std::to_string(MAX_PACK_ENTRIES) + " entries or " +
                             std::to_string(MAX_PACK_NAME_BYTES >> 20) + " MiB of names";
    if (stopped) {
        // The entry whose header was read and all after it.
        listing.leftOut += lostEntries(a.get(), path, bytes, headers - 1);
        listing.leftOutWhy = "listing stopped";
        return true;
    }
    if (damage.empty()) return true;
    if (headers == 0) {
        why = damage;
        return false;
    }
    // A damaged tail still shows what came before it; what it took away is counted, with the reason.
    listing.leftOut += lostEntries(a.get(), path, bytes, headers);
    listing.leftOutWhy = damage;
    return true;
}

bool readEntry(const std::string* path, std::string_view bytes, const std::string& name, size_t place,
               std::string& out, std::string& why) {
    Utf8Names utf8;
    ArchivePtr a = openReader(path, bytes, why);
    if (!a) return false;
    bool found = false, ok = false;
    std::string damage;
    size_t headers = 0;
    walk(a.get(), damage, headers, [&](archive_entry* e, size_t at) {
        if (place != ANY_PLACE && at > place) return false;
        if ((place != ANY_PLACE && at != place) || nameOf(e) != name) return true;
        found = true;
        why = refusalOf(e);
        if (!why.empty()) return false;
        out.clear();
        ok = readData(a.get(), MAX_SOURCE_BYTES + 1, true, out, why);
        return false;
    });
    if (!found) why = damage.empty() ? "no such entry in the archive" : damage;
    return ok;
}

} // namespace

bool isArchive(const std::string& path, std::string* why) {
    Utf8Names utf8;
    std::string reason;
    bool opened = false;
    ArchivePtr a = openReader(&path, {}, reason, opened);
    int r = ARCHIVE_FATAL;
    archive_entry* e = nullptr;
    if (opened) r = archive_read_next_header(a.get(), &e);
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return true;
    bool known = archive_format(a.get()) != 0;
    if (known && r != ARCHIVE_EOF && why) *why = reasonOf(a.get(), "the archive cannot be read");
    return known;
}

bool looksLikeArchive(std::string_view bytes) {
    if (bytes.empty()) return false;
    std::string why;
    ArchivePtr a = openReader(nullptr, bytes, why);
    if (!a) return false;
    archive_entry* e = nullptr;
    int r = archive_read_next_header(a.get(), &e);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN;
}

const char* outsideProgramFor(std::string_view bytes) {
    static const std::pair<std::string_view, const char*> MAGICS[] = {
        {std::string_view("LRZI", 4), "lrzip"},
        {std::string_view("\x89LZO\0\r\n\x1a\n", 9), "lzop"},
        {std::string_view("GRZipII\0\x02\x04:)", 12), "grzip"},
    };
    for (const auto& [magic, program] : MAGICS)
        if (bytes.substr(0, magic.size()) == magic) return program;
    return nullptr;
}

bool listArchive(const std::string& path, size_t lookBytes, ArchiveListing& listing, std::string& why,
                 const KeepEntry& keep, const ListingProgress& progress) {
    return list(&path, {}, lookBytes, listing, why, keep, progress);
}

bool listArchiveBytes(std::string_view bytes, size_t lookBytes, ArchiveListing& listing, std::string& why,
                      const KeepEntry& keep, const ListingProgress& progress) {
    return list(nullptr, bytes, lookBytes, listing, why, keep, progress);
}

bool readArchiveEntry(const std::string& path, const std::string& name, std::string& out, std::string& why,
                      size_t place) {
    return readEntry(&path, {}, std::string(withoutDotSlash(name)), place, out, why);
}

bool readArchiveEntryBytes(std::string_view bytes, const std::string& name, std::string& out,
                           std::string& why, size_t place) {
    return readEntry(nullptr, bytes, std::string(withoutDotSlash(name)), place, out, why);
}

std::string readPackDiz(const std::string& path) {
    Utf8Names utf8;
    std::string why, diz;
    ArchivePtr a = openReader(&path, {}, why);
    if (!a) return "";
    size_t headers = 0;
    walk(a.get(), why, headers, [&](archive_entry* e, size_t) {
        if (!isPackDiz(nameOf(e))) return true;
        if (!refusalOf(e).empty() || !readData(a.get(), MAX_DIZ_BYTES, false, diz, why)) diz.clear();
        return false;
    });
    return diz;
}
