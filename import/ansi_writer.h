// One screen written as ANSI art: the PC art scene's bytes (CP437 glyphs,
// SGR colours, a SAUCE record) or UTF-8 ANSI for today's terminals. Pure and
// beside the reader, so that both programs write what they read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "movie/reader.h"
#include "screen/cell.h"

// The colours the bytes written so far leave a reader in.
struct SgrState {
    uint8_t fg = 7, bg = 0;
    bool bright = false;
    bool known = true; // false: whatever came before; the next change resets first
};

// How colours are written. Pc: 0 reset, 1 bright, 30-37, 40-47, as the
// scene's readers take them. Terminal: a bright foreground as 90-97 (many
// terminals draw bold without brightening it, and the viewer draws bright
// colours so), and a reset followed by both colours, so that a terminal's
// default colours never show.
enum class SgrStyle { Pc, Terminal };

// Appends the SGR sequence that takes `state` to `cell`'s colours, nothing
// when they agree, and updates `state`.
void appendSgr(std::string& out, SgrState& state, const Cell& cell, SgrStyle style = SgrStyle::Pc);

// The glyph that `ch` is written as in an .ans file: the five that every
// reader takes for controls (9 tab, 10 line feed, 13 carriage return, 26 end
// of file, 27 ESC) become the nearest glyph that can travel; any other glyph,
// 0 included, is itself.
uint8_t travellingGlyph(uint8_t ch);

// The cells written: the top left `width` x `height` of the screen, each
// clamped to the screen's size and at least 1.
struct ScreenArea {
    int width = SCREEN_COLS, height = SCREEN_ROWS;
};
ScreenArea clampedArea(int64_t width, int64_t height);

// The art of `area` of `screen` as the scene's readers take it: ESC[0m, each
// row's CP437 glyphs with SGR changes, ESC[0m. A full row wraps by itself;
// a narrower one is followed by a move to the start of the next row (CSI
// ROW H), since readers that draw SAUCE's width wrap there by themselves and
// the rest do not, so that CR LF would add a blank row in one or the other.
// `replaced` counts the cells whose glyph cannot travel.
std::string ansScreenBytes(const Frame& screen, ScreenArea area, size_t& replaced);

// The same picture for today's terminals: autowrap set (CSI ?7h), then each
// row's glyphs in UTF-8 (utf8ArtCharacter) with SGR colours in the Terminal
// style, ended by a reset and a newline. No SAUCE: `cat` shows it as the
// viewer does.
std::string utf8ScreenBytes(const Frame& screen, ScreenArea area);

// What SAUCE says of the art beside the picture.
struct ArtCredits {
    std::string title, author, group; // CP437
};
// String table 1's first "title=", "author=" and "group=" entries.
ArtCredits artCredits(const MovieData& movie);

// A whole .ans file: ansScreenBytes, the end-of-file mark and a SAUCE record
// with `credits`, `date` (CCYYMMDD), the width and rows, data type Character,
// file type ANSi, 8-pixel letter spacing and the font "IBM VGA". Appends a
// warning for glyphs replaced, and one for credits cut to their fields.
std::string ansArtFile(const Frame& screen, ScreenArea area, const ArtCredits& credits,
                       const std::string& date, std::vector<std::string>& warnings);
