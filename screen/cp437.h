// The PC code page 437 glyph of every byte, and its stand-in for terminals
// that cannot show Unicode.
#pragma once
#include <cstdint>
#include <string>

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

// The glyph that is `b` mirrored left to right (`leftRight`) or top to
// bottom: "/" and "\", "[" and "]", the box-drawing corners and tees, the
// half blocks, arrows and the like; `b` itself when it has no mirror.
uint8_t mirroredGlyph(uint8_t b, bool leftRight);

// The byte that shows the character `c` in a cell of text: its CP437 glyph
// ("\u263A" is byte 1), or "?" for a control character (C0 or DEL) or one
// that CP437 lacks.
uint8_t cp437TextByte(char32_t c);
// Text in the locale's encoding as CP437 bytes, a character at a time by
// cp437TextByte; a byte that starts no character, or a character cut
// short, is "?".
std::string cp437FromLocaleText(const std::string& text);
