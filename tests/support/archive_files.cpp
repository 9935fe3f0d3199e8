/*
 * Builds archive files in memory for tests. makeArchive hands zip, 7z and the tar kinds to
 * libarchive's writer, which fills a preallocated string, and builds lha itself from level 0
 * headers and the CRC-16 helper. makeHeaderEncrypted7z assembles a 7z start header by hand around
 * a fixed encoded next header, with CRC-32 over both. Any libarchive failure comes back as an
 * empty string.
 */
#include "tests/support/archive_files.h"

#include <archive.h>
#include <archive_entry.h>
#include <cstdint>
#include <locale.h>
#include <memory>

namespace {

// CRC-16 (polynomial 0xA001, reflected) as lha stores it for each file.
uint16_t crc16(const std::string& bytes) {
    // Starts at 0 with no final inversion, unlike crc32 below; each byte is folded into the low
    // bits and shifted right eight times.
    uint16_t crc = 0;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = uint16_t(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

void appendLe(std::string& out, uint32_t v, int bytes) {
    // Lowest byte first, and bits above `bytes` bytes are dropped: v = 0x1234 with bytes 2 appends
    // 0x34 then 0x12.
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// An lha archive of stored (-lh0-) files with level 0 headers, then the end mark.
std::string makeLha(const ArchiveContents& entries) {
    std::string out;
    for (const auto& [name, bytes] : entries) {
        std::string header = "-lh0-";
        // Stored data is not packed, so both sizes are the same.
        appendLe(header, uint32_t(bytes.size()), 4); // packed size
        appendLe(header, uint32_t(bytes.size()), 4); // original size
        appendLe(header, 0x5A210000, 4);             // DOS time: 2025-01-01
        header += char(0x20);                        // attribute: archive
        header += char(0);                           // header level 0
        // One length byte, then the name bytes exactly as given.
        header += char(name.size());
        header += name;
        appendLe(header, crc16(bytes), 2);
        // The checksum is the 8-bit sum of every header byte after the two leading bytes, so it
        // and the size byte can only be taken once the header is complete.
        uint8_t sum = 0;
        for (unsigned char c : header) sum = uint8_t(sum + c);
        // The header is 22 bytes plus the name, so a name "a.txt" gives a size byte of 27.
        out += char(header.size());
        out += char(sum);
        out += header + bytes;
    }
    // A zero where the next header's size byte would be ends the archive.
    return out + std::string(1, '\0');
}

// CRC-32 (polynomial 0xEDB88320, reflected) as 7z stores it.
uint32_t crc32(const std::string& bytes) {
    // Starts at all ones and is inverted at the end, so empty input gives 0.
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

} // namespace

std::string makeHeaderEncrypted7z() {
    // The next header, encoded: one packed stream of 16 bytes, one folder
    // whose one coder is AES-256 + SHA-256 (06 F1 07 01).
    const std::string next("\x17"                                 // encoded header
                           "\x06\x00\x01\x09\x10\x00"             // pack info: at 0, one stream of 16
                           "\x07\x0b\x01\x00"                     // unpack info: one folder, inline
                           "\x01\x24\x06\xf1\x07\x01\x02\x00\x00" // one coder, AES, 2 property bytes
                           "\x0c\x10\x00"                         // unpacked size 16, end
                           "\x00",                                // end of the streams info
                           24);
    std::string start;
    // Offset 16 skips the 16 filler bytes that the next header's pack info points at; each 8-byte
    // field is written as two 4-byte halves.
    appendLe(start, 16, 4); // next header offset, after the packed stream
    appendLe(start, 0, 4);
    appendLe(start, uint32_t(next.size()), 4);
    appendLe(start, 0, 4);
    appendLe(start, crc32(next), 4);
    // Signature and version bytes, then the CRC of the 20-byte start header.
    std::string out("7z\xbc\xaf\x27\x1c\x00\x04", 8);
    appendLe(out, crc32(start), 4);
    // Order: signature with its CRC, start header, 16 filler bytes as the packed stream, then the
    // next header.
    return out + start + std::string(16, '\x5a') + next;
}

std::string makeArchive(ArchiveKind kind, const ArchiveContents& entries, const std::string& passphrase) {
    // lha never reaches libarchive, so a passphrase has no effect on it.
    if (kind == ArchiveKind::Lha) return makeLha(entries);
    // Owned by unique_ptr so every early return frees the writer.
    std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
    if (kind == ArchiveKind::Zip) archive_write_set_format_zip(a.get());
    if (kind == ArchiveKind::SevenZip) archive_write_set_format_7zip(a.get());
    using Filter = int (*)(archive*);
    const std::pair<ArchiveKind, Filter> tars[] = {{ArchiveKind::Tar, archive_write_add_filter_none},
                                                   {ArchiveKind::TarGz, archive_write_add_filter_gzip},
                                                   {ArchiveKind::TarBz2, archive_write_add_filter_bzip2},
                                                   {ArchiveKind::TarXz, archive_write_add_filter_xz},
                                                   {ArchiveKind::TarLzma, archive_write_add_filter_lzma},
                                                   {ArchiveKind::TarZstd, archive_write_add_filter_zstd},
                                                   {ArchiveKind::TarLz4, archive_write_add_filter_lz4},
                                                   {ArchiveKind::TarZ, archive_write_add_filter_compress}};
    // Each tar kind gets pax restricted format plus its filter; zip and 7z match no row and skip
    // the loop.
    for (const auto& [tar, filter] : tars)
        if (kind == tar &&
            (archive_write_set_format_pax_restricted(a.get()) != ARCHIVE_OK || filter(a.get()) != ARCHIVE_OK))
            return "";
    // Names are given as UTF-8, and a zip flags them so.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    struct Names {
        locale_t old;
        ~Names() {
            if (old) uselocale(old);
        }
    } names{utf8 ? uselocale(utf8) : locale_t(nullptr)};
    if (kind == ArchiveKind::Zip && archive_write_set_options(a.get(), "zip:hdrcharset=UTF-8") != ARCHIVE_OK)
        return "";
    // With a passphrase, entries use traditional zip encryption; a refused option gives an empty
    // result.
    if (!passphrase.empty() && (archive_write_set_options(a.get(), "zip:encryption=zipcrypt") != ARCHIVE_OK ||
                                archive_write_set_passphrase(a.get(), passphrase.c_str()) != ARCHIVE_OK))
        return "";
    // Each entry counts its bytes, its name and 512 for headers, then an eighth more and 1 MiB of
    // slack, because the memory writer fails past out.size(); one 1000-byte entry named "a" gives
    // 1513 + 189 + 1048576 bytes.
    size_t total = 0;
    for (const auto& e : entries) total += e.second.size() + e.first.size() + 512;
    std::string out(total + total / 8 + (size_t(1) << 20), '\0');
    size_t used = 0;
    if (archive_write_open_memory(a.get(), out.data(), out.size(), &used) != ARCHIVE_OK) return "";
    for (const auto& [name, bytes] : entries) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(archive_entry_new(), archive_entry_free);
        archive_entry_update_pathname_utf8(e.get(), name.c_str());
        archive_entry_set_size(e.get(), la_int64_t(bytes.size()));
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        // An empty file gets only its header.
        if (archive_write_header(a.get(), e.get()) != ARCHIVE_OK) return "";
        if (!bytes.empty() && archive_write_data(a.get(), bytes.data(), bytes.size()) < 0) return "";
    }
    // Closing flushes the filter and the trailer; `used` is final only after it.
    if (archive_write_close(a.get()) != ARCHIVE_OK) return "";
    // Trims the buffer to the bytes actually written.
    out.resize(used);
    return out;
}
