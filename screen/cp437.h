// The PC code page 437 glyph of every byte, and its stand-in for terminals
// that cannot show Unicode.
#pragma once
#include <cstdint>

// Unicode code point of the glyph for byte `b`; byte 0 is a blank.
char32_t cp437ToUnicode(uint8_t b);

// The CP437 byte whose glyph is `c`, or -1 if there is none. A space is 32.
int cp437FromUnicode(char32_t c);

// Line-drawing and symbol glyphs that curses offers without Unicode.
enum class AcsGlyph : uint8_t {
    None,
    HLine,
    VLine,
    ULCorner,
    URCorner,
    LLCorner,
    LRCorner,
    LTee,
    RTee,
    TTee,
    BTee,
    Plus,
    Checkerboard,
    UArrow,
    DArrow,
    LArrow,
    RArrow,
    Degree,
    PlusMinus,
    LessEqual,
    GreaterEqual,
    Pi,
    Sterling,
    Bullet,
};

// How to show byte `b` in one cell on an ASCII-only terminal: an ACS glyph
// when `acs` is not None, else `ascii`, drawn in reverse video when `reverse`.
struct AsciiFallback {
    AcsGlyph acs;
    char ascii;
    bool reverse;
};
AsciiFallback cp437Fallback(uint8_t b);
