// UTF-8 ANSI art: the art of today's terminals, whose glyphs are UTF-8
// characters rather than CP437 bytes. Which files are taken for it, and how
// each CP437 glyph is written in it and read back.
#pragma once
#include <cstdint>
#include <string_view>

// Whether the art file `fileBytes` is UTF-8 ANSI art: the whole file is
// strict UTF-8, holds a character beyond ASCII, and ends in no SAUCE record
// (a SAUCE record belongs to CP437 art, whose bytes may form UTF-8 by chance:
// "─│" is C4 B3).
bool isUtf8Ansi(std::string_view fileBytes);

// The character that glyph `ch` is written as in UTF-8 art: its Unicode
// glyph, but a blank that is not a space for glyph 0, so that it comes back.
char32_t utf8ArtCharacter(uint8_t ch);

// The glyph that character `c` (U+0080 on) reads back as, or -1 when no
// CP437 glyph has that shape.
int glyphOfUtf8ArtCharacter(char32_t c);
