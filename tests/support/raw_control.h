// The check that text written to a terminal carries nothing that could act
// on it: header-only, for tests and fuzz targets alike.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// What in `text` could act on a terminal: the first byte that is not valid
// UTF-8, or a control character (C0 but newline, DEL, C1), as "byte N: 0xHH";
// empty when there is none.
inline std::string rawControlIn(std::string_view text) {
    auto at = [&](size_t i) {
        static const char HEX[] = "0123456789ABCDEF";
        auto b = uint8_t(text[i]);
        return "byte " + std::to_string(i) + ": 0x" + HEX[b >> 4] + HEX[b & 15];
    };
    for (size_t i = 0; i < text.size();) {
        auto b = uint8_t(text[i]);
        size_t n = b < 0x80                 ? 1
                   : b >= 0xC2 && b <= 0xDF ? 2
                   : b >= 0xE0 && b <= 0xEF ? 3
                   : b >= 0xF0 && b <= 0xF4 ? 4
                                            : 0;
        if (n == 0 || i + n > text.size()) return at(i);
        char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; k < n; ++k) {
            if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return at(i);
            c = c << 6 | (uint8_t(text[i + k]) & 0x3F);
        }
        static constexpr char32_t MIN_FOR_LENGTH[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < MIN_FOR_LENGTH[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return at(i);
        if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0)) return at(i);
        i += n;
    }
    return "";
}
