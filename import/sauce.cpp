/*
 * Reads and writes SAUCE metadata records, the fixed-size trailer at the end of a file, along with
 * the optional COMNT comment block that may sit just before it. stripSauce removes the record, its
 * comment block and anything from the first end-of-file byte (26) onward. readSauce only checks
 * that a record is present and reads the ice-colours flag. readSauceText decodes every field, and
 * sauceRecord builds a fresh record from those fields, with sauceDateToday supplying the date.
 * Multi-byte numbers are little-endian throughout.
 */
#include "import/sauce.h"

#include <algorithm>
#include <ctime>

namespace {

// Byte offsets of each field from the start of the record, where "SAUCE" and a two-byte version
// come first.
constexpr size_t SAUCE_TITLE = 7, SAUCE_AUTHOR = 42, SAUCE_GROUP = 62, SAUCE_DATE = 82;
constexpr size_t SAUCE_FILE_SIZE = 90, SAUCE_DATA_TYPE = 94, SAUCE_FILE_TYPE = 95;
constexpr size_t SAUCE_TINFO1 = 96, SAUCE_TINFO2 = 98;
constexpr size_t SAUCE_COMMENTS = 104;
constexpr size_t SAUCE_FLAGS = 105;
constexpr size_t SAUCE_FONT = 106, SAUCE_FONT_BYTES = 22;
constexpr size_t SAUCE_DATE_BYTES = 8;
constexpr uint8_t SAUCE_BINARY_TEXT = 5;
// The comment block is "COMNT" followed by fixed 64-byte lines, so two lines take 5 + 128 = 133
// bytes.
constexpr size_t COMMENT_LINE_BYTES = 64;
constexpr char END_OF_FILE = 26;

// `field` without its trailing spaces and NULs.
std::string unpadded(std::string_view field) {
    // The explicit length 2 keeps the NUL in the set of padding characters. A field that is all
    // padding gives npos and so an empty string.
    size_t end = field.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string() : std::string(field.substr(0, end + 1));
}

uint32_t littleEndian(std::string_view record, size_t at, size_t bytes) {
    uint32_t v = 0;
    // Reads from the highest byte down so the first byte ends lowest: bytes 0x34 0x12 give 0x1234.
    for (size_t i = bytes; i-- > 0;) v = v << 8 | uint8_t(record[at + i]);
    return v;
}

void putLittleEndian(std::string& record, size_t at, size_t bytes, uint32_t v) {
    // Writes the lowest byte first, shifting v after each: for 2 bytes, 0x1234 writes 0x34 then
    // 0x12.
    for (size_t i = 0; i < bytes; ++i, v >>= 8) record[at + i] = char(v & 0xFF);
}

// Writes `text` into the field at `at`, cut to `bytes`; the rest stays padding.
void putText(std::string& record, size_t at, size_t bytes, const std::string& text) {
    // Replaces only as many bytes as the text fills, so the record keeps its size. A shorter text
    // leaves the rest of the field's padding, and a longer one is cut at `bytes`.
    record.replace(at, std::min(text.size(), bytes), text, 0, bytes);
}

} // namespace

std::string_view stripSauce(std::string_view bytes) {
    if (bytes.size() >= SAUCE_RECORD_BYTES) {
        size_t at = bytes.size() - SAUCE_RECORD_BYTES;
        if (bytes.compare(at, 5, "SAUCE") == 0) {
            uint8_t comments = uint8_t(bytes[at + SAUCE_COMMENTS]);
            size_t block = 5 + size_t(comments) * COMMENT_LINE_BYTES;
            // The comment block goes too only when it fits in the file and its "COMNT" tag sits
            // exactly where the count puts it; otherwise only the record is cut.
            if (comments > 0 && at >= block && bytes.compare(at - block, 5, "COMNT") == 0) at -= block;
            bytes = bytes.substr(0, at);
        }
    }
    // Runs whether or not a record was found, so bytes after an EOF byte are always dropped.
    size_t eof = bytes.find(END_OF_FILE);
    return eof == std::string_view::npos ? bytes : bytes.substr(0, eof);
}

SauceInfo readSauce(std::string_view bytes) {
    SauceInfo info;
    if (bytes.size() < SAUCE_RECORD_BYTES) return info;
    std::string_view record = bytes.substr(bytes.size() - SAUCE_RECORD_BYTES);
    if (record.compare(0, 5, "SAUCE") != 0) return info;
    info.present = true;
    uint8_t type = uint8_t(record[SAUCE_DATA_TYPE]);
    // Ice colours need flag bit 0 set and a character or binary-text data type.
    info.iceColours =
        (type == SAUCE_DATA_CHARACTER || type == SAUCE_BINARY_TEXT) && (record[SAUCE_FLAGS] & 1);
    return info;
}

std::optional<SauceText> readSauceText(std::string_view bytes) {
    if (!readSauce(bytes).present) return std::nullopt;
    size_t at = bytes.size() - SAUCE_RECORD_BYTES;
    std::string_view record = bytes.substr(at);
    SauceText text;
    text.title = unpadded(record.substr(SAUCE_TITLE, SAUCE_TITLE_BYTES));
    text.author = unpadded(record.substr(SAUCE_AUTHOR, SAUCE_AUTHOR_BYTES));
    text.group = unpadded(record.substr(SAUCE_GROUP, SAUCE_GROUP_BYTES));
    text.date = unpadded(record.substr(SAUCE_DATE, SAUCE_DATE_BYTES));
    text.fileSize = littleEndian(record, SAUCE_FILE_SIZE, 4);
    text.dataType = uint8_t(record[SAUCE_DATA_TYPE]);
    text.fileType = uint8_t(record[SAUCE_FILE_TYPE]);
    text.tInfo1 = uint16_t(littleEndian(record, SAUCE_TINFO1, 2));
    text.tInfo2 = uint16_t(littleEndian(record, SAUCE_TINFO2, 2));
    text.flags = uint8_t(record[SAUCE_FLAGS]);
    text.font = unpadded(record.substr(SAUCE_FONT, SAUCE_FONT_BYTES));
    size_t lines = uint8_t(record[SAUCE_COMMENTS]);
    size_t block = 5 + lines * COMMENT_LINE_BYTES;
    // Uses the same guard as stripSauce. Blank lines are skipped, so `comments` can hold fewer
    // lines than the count says.
    if (lines > 0 && at >= block && bytes.compare(at - block, 5, "COMNT") == 0)
        for (size_t i = 0; i < lines; ++i) {
            std::string line =
                unpadded(bytes.substr(at - block + 5 + i * COMMENT_LINE_BYTES, COMMENT_LINE_BYTES));
            if (!line.empty()) text.comments.push_back(std::move(line));
        }
    return text;
}

std::string sauceRecord(const SauceText& fields) {
    std::string record(SAUCE_RECORD_BYTES, '\0');
    // Writes the tag plus version "00". Every other byte starts as NUL, including a comment count
    // of 0, so no comment block is implied.
    record.replace(0, 7, "SAUCE00");
    // The text fields are padded with spaces; the font's name with NULs.
    record.replace(SAUCE_TITLE, SAUCE_DATE + SAUCE_DATE_BYTES - SAUCE_TITLE,
                   SAUCE_DATE + SAUCE_DATE_BYTES - SAUCE_TITLE, ' ');
    putText(record, SAUCE_TITLE, SAUCE_TITLE_BYTES, fields.title);
    putText(record, SAUCE_AUTHOR, SAUCE_AUTHOR_BYTES, fields.author);
    putText(record, SAUCE_GROUP, SAUCE_GROUP_BYTES, fields.group);
    putText(record, SAUCE_DATE, SAUCE_DATE_BYTES, fields.date);
    putLittleEndian(record, SAUCE_FILE_SIZE, 4, fields.fileSize);
    record[SAUCE_DATA_TYPE] = char(fields.dataType);
    record[SAUCE_FILE_TYPE] = char(fields.fileType);
    putLittleEndian(record, SAUCE_TINFO1, 2, fields.tInfo1);
    putLittleEndian(record, SAUCE_TINFO2, 2, fields.tInfo2);
    record[SAUCE_FLAGS] = char(fields.flags);
    putText(record, SAUCE_FONT, SAUCE_FONT_BYTES, fields.font);
    return record;
}

std::string sauceDateToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    // Returns an empty string if the local time cannot be found or the formatted date is not
    // exactly 8 characters.
    if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%Y%m%d", &local) != SAUCE_DATE_BYTES)
        return "";
    return text;
}
