#include "import/archive.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "import/input.h"

namespace {

using ArchivePtr = std::unique_ptr<archive, int (*)(archive*)>;

// A reader for every archive format libarchive has, under any compression.
// Formats that would take plain text or an empty file for an archive (mtree,
// raw, empty) are left out.
ArchivePtr newReader() {
    // libarchive turns each entry's DOS time into a time_t with mktime, and
    // glibc reads /etc/localtime again at every such call while TZ is unset:
    // naming that same zone once spares a file look-up for every entry.
    static const bool zoneNamed = setenv("TZ", ":/etc/localtime", 0) == 0;
    (void)zoneNamed;
    ArchivePtr a(archive_read_new(), archive_read_free);
    archive_read_support_filter_all(a.get());
    for (int (*support)(archive*) :
         {archive_read_support_format_zip, archive_read_support_format_7zip, archive_read_support_format_rar,
          archive_read_support_format_rar5, archive_read_support_format_lha, archive_read_support_format_tar,
          archive_read_support_format_cpio, archive_read_support_format_cab, archive_read_support_format_ar,
          archive_read_support_format_iso9660, archive_read_support_format_xar})
        support(a.get());
    return a;
}

// Opens the archive `path`, or `bytes` when `path` is null.
ArchivePtr openReader(const std::string* path, std::string_view bytes, std::string& why) {
    ArchivePtr a = newReader();
    int r = path ? archive_read_open_filename(a.get(), path->c_str(), 64 * 1024)
                 : archive_read_open_memory(a.get(), bytes.data(), bytes.size());
    if (r != ARCHIVE_OK) {
        const char* text = archive_error_string(a.get());
        why = text ? text : "not an archive";
        return ArchivePtr(nullptr, archive_read_free);
    }
    return a;
}

// The reason libarchive gives, or `fallback`.
std::string reasonOf(archive* a, const char* fallback) {
    const char* text = archive_error_string(a);
    return text && *text ? text : fallback;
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

// Why the entry `e` cannot be read, before reading its data; empty when it can.
std::string refusalOf(archive_entry* e) {
    if (archive_entry_is_encrypted(e)) return "encrypted; not read";
    if (archive_entry_size_is_set(e) && uint64_t(archive_entry_size(e)) > MAX_SOURCE_BYTES) return TOO_LARGE;
    return "";
}

// Walks the archive's regular files, calling `visit(entry)` for each until it returns false.
template <class Visit> bool walk(archive* a, std::string& why, Visit visit) {
    for (;;) {
        archive_entry* e = nullptr;
        int r = archive_read_next_header(a, &e);
        if (r == ARCHIVE_EOF) return true;
        if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
            why = reasonOf(a, "the archive is damaged");
            return false;
        }
        if (archive_entry_filetype(e) != AE_IFREG) continue;
        if (!visit(e)) return true;
    }
}

bool list(const std::string* path, std::string_view bytes, size_t lookBytes,
          std::vector<ArchiveEntry>& entries, std::string& why) {
    ArchivePtr a = openReader(path, bytes, why);
    if (!a) return false;
    std::string damage;
    walk(a.get(), damage, [&](archive_entry* e) {
        ArchiveEntry entry;
        const char* name = archive_entry_pathname(e);
        entry.name = name ? name : "";
        entry.size = archive_entry_size_is_set(e) ? uint64_t(archive_entry_size(e)) : 0;
        entry.problem = refusalOf(e);
        if (entry.problem.empty() && !readData(a.get(), lookBytes, false, entry.head, entry.problem))
            entry.head.clear();
        if (entry.problem.empty() && looksLikeArchive(entry.head))
            entry.problem = "an archive inside an archive; not opened";
        entries.push_back(std::move(entry));
        return true;
    });
    if (entries.empty() && !damage.empty()) {
        why = damage;
        return false;
    }
    // A damaged tail still shows what came before it; the last entry read says why the rest is missing.
    if (!damage.empty() && entries.back().problem.empty()) entries.back().problem = damage;
    return true;
}

// Whether `a` and `b` are equal, ASCII letters compared without case when `ignoreCase`.
bool sameName(const char* a, const std::string& b, bool ignoreCase) {
    if (!ignoreCase) return b == a;
    return std::strlen(a) == b.size() && std::equal(b.begin(), b.end(), a, [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

bool readEntry(const std::string* path, std::string_view bytes, const std::string& name, std::string& out,
               std::string& why, bool ignoreCase = false) {
    ArchivePtr a = openReader(path, bytes, why);
    if (!a) return false;
    bool found = false, ok = false;
    std::string damage;
    walk(a.get(), damage, [&](archive_entry* e) {
        const char* entryName = archive_entry_pathname(e);
        if (!entryName || !sameName(entryName, name, ignoreCase)) return true;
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

bool isArchive(const std::string& path) {
    std::string why;
    ArchivePtr a = openReader(&path, {}, why);
    if (!a) return false;
    archive_entry* e = nullptr;
    int r = archive_read_next_header(a.get(), &e);
    return r == ARCHIVE_OK || r == ARCHIVE_WARN || (r == ARCHIVE_EOF && archive_format(a.get()) != 0);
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

bool listArchive(const std::string& path, size_t lookBytes, std::vector<ArchiveEntry>& entries,
                 std::string& why) {
    return list(&path, {}, lookBytes, entries, why);
}

bool listArchiveBytes(std::string_view bytes, size_t lookBytes, std::vector<ArchiveEntry>& entries,
                      std::string& why) {
    return list(nullptr, bytes, lookBytes, entries, why);
}

bool readArchiveEntry(const std::string& path, const std::string& name, std::string& out, std::string& why,
                      bool ignoreCase) {
    return readEntry(&path, {}, name, out, why, ignoreCase);
}

bool readArchiveEntryBytes(std::string_view bytes, const std::string& name, std::string& out,
                           std::string& why) {
    return readEntry(nullptr, bytes, name, out, why);
}
