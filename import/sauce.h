// The SAUCE record that ends an art file: 128 bytes after an end-of-file
// mark (byte 26), with an optional comment block before it. Read for drawing
// and for the movie's string table, and written with exported art.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bytes at a file's end that a SAUCE record takes.
inline constexpr size_t SAUCE_RECORD_BYTES = 128;
// The lengths of the text fields.
inline constexpr size_t SAUCE_TITLE_BYTES = 35, SAUCE_AUTHOR_BYTES = 20, SAUCE_GROUP_BYTES = 20;
inline constexpr uint8_t SAUCE_DATA_CHARACTER = 1, SAUCE_FILE_ANSI = 1;

// The file's trailer, as far as drawing goes.
struct SauceInfo {
    bool present = false;
    bool iceColours = false; // the "non-blink mode" flag of character art
};

// The SAUCE record's fields: text as CP437 bytes without their padding
// (trailing spaces and NULs); the date as written, CCYYMMDD.
struct SauceText {
    std::string title, author, group, date;
    std::vector<std::string> comments; // the comment block's lines, in order
    uint32_t fileSize = 0;             // bytes of the art before the end-of-file mark
    uint8_t dataType = 0, fileType = 0;
    uint16_t tInfo1 = 0, tInfo2 = 0; // for character art: width and rows
    uint8_t flags = 0;
    std::string font; // TInfoS: the font's name
};

// The art proper: `bytes` without a trailing SAUCE record, its comment block
// and anything from the first end-of-file mark (byte 26) on.
std::string_view stripSauce(std::string_view bytes);

// The SAUCE record at the end of `bytes`, if there is one.
SauceInfo readSauce(std::string_view bytes);

// The fields of the SAUCE record at the end of `bytes`, if there is one.
std::optional<SauceText> readSauceText(std::string_view bytes);

// The 128-byte record holding `fields` (comments aside: none are written),
// each text field padded with spaces, or cut where it is longer than its field.
std::string sauceRecord(const SauceText& fields);

// Today's date as SAUCE writes it, CCYYMMDD, in local time.
std::string sauceDateToday();
