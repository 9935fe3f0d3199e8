// The byte-to-glyph table: the PC glyphs, one cell per byte, and the stand-ins
// for terminals without Unicode.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <wchar.h>

#include "screen/cp437.h"

namespace {

// Byte 0 shows as a space, like byte 32. Bytes 1 to 31 show the PC symbols, listed here in byte
// order.
TEST(Cp437, ControlBytesAreThePcGlyphsAndByteZeroIsBlank) {
    const char32_t low[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
    // Each glyph is one char32_t, so low[b] is the glyph of byte b.
    for (int b = 0; b < 0x20; ++b) EXPECT_EQ(cp437ToUnicode(uint8_t(b)), low[b]) << "byte " << b;
    EXPECT_EQ(cp437ToUnicode(0x7F), U'⌂');
}

TEST(Cp437, SpotChecksAcrossTheUpperHalf) {
    struct Case {
        uint8_t b;
        char32_t u;
    };
    for (auto c : {Case{0x80, U'Ç'}, Case{0x9B, U'¢'}, Case{0xB0, U'░'}, Case{0xB3, U'│'}, Case{0xBA, U'║'},
                   Case{0xC4, U'─'}, Case{0xC9, U'╔'}, Case{0xDA, U'┌'}, Case{0xDB, U'█'}, Case{0xE0, U'α'},
                   Case{0xE1, U'ß'}, Case{0xF8, U'°'}, Case{0xFE, U'■'}, Case{0xFF, U'\u00A0'}})
        EXPECT_EQ(cp437ToUnicode(c.b), c.u) << "byte " << int(c.b);
}

// Printable ASCII is the only range that both maps to itself and falls back to itself, with no ACS
// glyph and no reverse video.
TEST(Cp437, PrintableAsciiIsItself) {
    for (int b = 0x20; b < 0x7F; ++b) {
        EXPECT_EQ(cp437ToUnicode(uint8_t(b)), char32_t(b));
        AsciiFallback f = cp437Fallback(uint8_t(b));
        EXPECT_EQ(f.acs, AcsGlyph::None);
        EXPECT_EQ(f.ascii, char(b));
        EXPECT_FALSE(f.reverse);
    }
}

TEST(Cp437, EveryGlyphIsDistinctAndOneCellWide) {
    // wcwidth depends on LC_CTYPE, so a UTF-8 locale is needed. The test sets the C locale back at
    // the end.
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is missing";
    // One flag per BMP code point. The ASSERT_LT keeps each glyph inside the array before it is
    // used as an index.
    bool seen[0x10000] = {};
    for (int b = 0; b < 256; ++b) {
        char32_t u = cp437ToUnicode(uint8_t(b));
        ASSERT_LT(u, 0x10000u);
        EXPECT_EQ(wcwidth(wchar_t(u)), 1) << "byte " << b;
        if (b == 0) continue; // blank, like the space
        EXPECT_FALSE(seen[u]) << "byte " << b << " repeats a glyph";
        seen[u] = true;
    }
    setlocale(LC_CTYPE, "C");
}

// -1 means no byte holds the glyph. Tab gets -1 even though byte 9 exists, because that position
// shows a PC symbol instead.
TEST(Cp437, GlyphsMapBackToTheirBytes) {
    EXPECT_EQ(cp437FromUnicode(U' '), 32);
    EXPECT_EQ(cp437FromUnicode(U'☺'), 1);
    EXPECT_EQ(cp437FromUnicode(U'╬'), 0xCE);
    EXPECT_EQ(cp437FromUnicode(U'\u00A0'), 0xFF);
    EXPECT_EQ(cp437FromUnicode(U'€'), -1);
    EXPECT_EQ(cp437FromUnicode(U'\t'), -1);
}

TEST(Cp437, EveryFallbackIsOnePrintableAsciiCharacterOrOneLineDrawingGlyph) {
    for (int b = 0; b < 256; ++b) {
        AsciiFallback f = cp437Fallback(uint8_t(b));
        if (f.acs != AcsGlyph::None) continue; // curses draws ACS glyphs in one cell
        EXPECT_TRUE(f.ascii >= 0x20 && f.ascii < 0x7F) << "byte " << b << " falls back to " << int(f.ascii);
    }
}

// Double-line pieces fall back to the same single-line ACS glyph as their single-line twins. For
// example, both 0xB3 and 0xBA become VLine.
TEST(Cp437, BoxPiecesFallBackToTheMatchingSingleLinePieces) {
    struct Case {
        uint8_t b;
        AcsGlyph g;
    };
    for (auto c :
         {Case{0xB3, AcsGlyph::VLine}, Case{0xBA, AcsGlyph::VLine}, Case{0xC4, AcsGlyph::HLine},
          Case{0xCD, AcsGlyph::HLine}, Case{0xDA, AcsGlyph::ULCorner}, Case{0xC9, AcsGlyph::ULCorner},
          Case{0xBF, AcsGlyph::URCorner}, Case{0xC0, AcsGlyph::LLCorner}, Case{0xD9, AcsGlyph::LRCorner},
          Case{0xBC, AcsGlyph::LRCorner}, Case{0xC3, AcsGlyph::LTee}, Case{0xB4, AcsGlyph::RTee},
          Case{0xC2, AcsGlyph::TTee}, Case{0xC1, AcsGlyph::BTee}, Case{0xC5, AcsGlyph::Plus},
          Case{0xCE, AcsGlyph::Plus}, Case{0xB0, AcsGlyph::Checkerboard}})
        EXPECT_EQ(cp437Fallback(c.b).acs, c.g) << "byte " << int(c.b);
    // ACS has no solid block, so the full block is drawn as a space in reverse video.
    AsciiFallback full = cp437Fallback(0xDB);
    EXPECT_TRUE(full.reverse && full.ascii == ' ') << "the full block is a reversed space";
    EXPECT_EQ(cp437Fallback(0).ascii, ' ');
}

TEST(Cp437Mirror, PairsSwapEachWayAndGlyphsWithoutAMirrorStay) {
    struct Case {
        const char* pair; // two glyphs as UTF-8
        bool leftRight;
    };
    // With leftRight true the glyphs swap across a vertical axis; with false they swap top and
    // bottom. The slash pair appears under both, since a slash flips either way.
    const Case cases[] = {
        {"▌▐", true},  {"/\\", true}, {"()", true},  {"<>", true},   {"[]", true},  {"{}", true},
        {"┌┐", true},  {"└┘", true},  {"├┤", true},  {"╔╗", true},   {"╚╝", true},  {"╠╣", true},
        {"╒╕", true},  {"╓╖", true},  {"╞╡", true},  {"→←", true},   {"►◄", true},  {"«»", true},
        {"▀▄", false}, {"┌└", false}, {"┐┘", false}, {"┬┴", false},  {"╦╩", false}, {"╔╚", false},
        {"╤╧", false}, {"↑↓", false}, {"▲▼", false}, {"/\\", false},
    };
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is missing";
    for (const Case& c : cases) {
        std::u32string glyphs;
        std::mbstate_t state{};
        const char* p = c.pair;
        // mbrtowc needs the UTF-8 locale set above. Its error results are huge size_t values, so
        // the n <= 4 check catches them, and n cannot be 0 while *p is nonzero.
        for (wchar_t wc; *p;) {
            size_t n = std::mbrtowc(&wc, p, std::strlen(p), &state);
            ASSERT_TRUE(n > 0 && n <= 4) << c.pair;
            glyphs += char32_t(wc);
            p += n;
        }
        ASSERT_EQ(glyphs.size(), 2u) << c.pair;
        int a = cp437FromUnicode(glyphs[0]), b = cp437FromUnicode(glyphs[1]);
        // Both glyphs of a pair must be CP437 bytes, or the mirror check below would use -1 as a
        // byte.
        ASSERT_TRUE(a >= 0 && b >= 0) << c.pair;
        EXPECT_EQ(mirroredGlyph(uint8_t(a), c.leftRight), b) << c.pair;
        EXPECT_EQ(mirroredGlyph(uint8_t(b), c.leftRight), a) << c.pair;
    }
    // Symmetric glyphs and letters stay; mirroring twice gives every glyph back.
    for (uint8_t same :
         {uint8_t('A'), uint8_t('|'), uint8_t(0xC4), uint8_t(0xB3), uint8_t(0xC5), uint8_t(0xDB)}) {
        EXPECT_EQ(mirroredGlyph(same, true), same);
        EXPECT_EQ(mirroredGlyph(same, false), same);
    }
    setlocale(LC_CTYPE, "C");
    // mirroredGlyph works on bytes, so it gives the same answers after the locale is set back to
    // C.
    EXPECT_EQ(mirroredGlyph(0xC2, true), 0xC2); // ┬ has no left-right mirror
    // Mirroring twice gives back every one of the 256 bytes under both axes. So each mirror only
    // swaps pairs or leaves a glyph alone, and never moves glyphs round a cycle.
    for (int g = 0; g < 256; ++g)
        for (bool lr : {true, false}) EXPECT_EQ(mirroredGlyph(mirroredGlyph(uint8_t(g), lr), lr), g) << g;
}

// cp437FromLocaleText turns locale text into one cell byte per character. A character with a glyph
// becomes its byte. Control characters become '?' even where CP437 has a glyph at their byte, so
// text cannot send terminal controls. Missing characters, bad bytes and the leftovers of a
// cut-short character also become '?': in the last case each of the two leftover bytes gives one
// '?'.
TEST(Cp437Text, OneRuleForTextShownInCells) {
    ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is missing";
    struct Case {
        const char* what;
        std::string text, cells;
    };
    const Case cases[] = {
        {"ASCII and a glyph", "caf\xc3\xa9", "caf\x82"},
        {"glyphs of the control bytes show", "\xe2\x98\xba\xe2\x86\x90", "\x01\x1b"},
        {"control characters do not", "a\x1b[2J\tb\x7f", "a?[2J?b?"},
        {"a character CP437 lacks", "\xe6\xbc\xa2", "?"},
        {"a bad byte, then text",
         "\xff"
         "ok",
         "?ok"},
        {"a character cut short", "x\xe2\x82", "x??"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437FromLocaleText(c.text), c.cells) << c.what;
    setlocale(LC_CTYPE, "C");
}

} // namespace
