// UTF-8 text: strict decoding of text read from files, and encoding.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decodes the character at `s[i]` and moves `i` past it; nullopt, leaving `i`
// alone, when the bytes there are not strict UTF-8 (a bad lead or
// continuation byte, a cut-short sequence, an overlong form, a surrogate or
// a value past U+10FFFF).
inline std::optional<char32_t> nextUtf8(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t lead = b(i);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return std::nullopt;
    char32_t c = len == 1 ? lead : len == 2 ? lead & 0x1F : len == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (b(i + k) & 0x3F);
    }
    static constexpr char32_t MIN_FOR_LEN[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < MIN_FOR_LEN[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += len;
    return c;
}

// Appends `c`, a Unicode scalar value, to `out` in UTF-8.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
