// ANSI art: what each control sequence does to the frame, and the SAUCE trailer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "import/ansi.h"
#include "tests/support/art.h"

namespace {

constexpr Cell BLANK{' ', 7, 0, 0};

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

struct Drawn {
    const char* name;
    std::string art;
    int row, col;
    Cell want;
};

class AnsiCellTest : public testing::TestWithParam<Drawn> {};

TEST_P(AnsiCellTest, PutsTheCellWhereTheSequenceSays) {
    const Drawn& d = GetParam();
    Frame f = ansiToFrame(d.art);
    EXPECT_EQ(f.at(d.row, d.col), d.want);
}

// ANSI colours are numbered red = 1; PC colours blue = 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiCellTest,
    testing::Values(Drawn{"PlainText", "ab", 0, 1, {'b', 7, 0, 0}},
                    Drawn{"HighBytesAreCp437", "\xC9\xCD", 0, 1, {0xCD, 7, 0, 0}},
                    Drawn{"ForegroundRed", "\x1b[31mx", 0, 0, {'x', 4, 0, 0}},
                    Drawn{"BoldBlueOnYellow", "\x1b[1;34;43mx", 0, 0, {'x', 1, 6, 1}},
                    Drawn{"AixtermBrightCyan", "\x1b[96mx", 0, 0, {'x', 3, 0, 1}},
                    Drawn{"BrightBackgroundKeepsHue", "\x1b[101mx", 0, 0, {'x', 7, 4, 0}},
                    Drawn{"ResetByEmptySgr", "\x1b[1;31m\x1b[mx", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"NormalIntensity", "\x1b[1;32m\x1b[22mx", 0, 0, {'x', 2, 0, 0}},
                    Drawn{"Reverse", "\x1b[32;44;7mx", 0, 0, {'x', 1, 2, 0}},
                    Drawn{"CursorPosition", "\x1b[5;10Hx", 4, 9, {'x', 7, 0, 0}},
                    Drawn{"CursorPositionF", "\x1b[3;2fx", 2, 1, {'x', 7, 0, 0}},
                    Drawn{"PositionDefaultsToHome", "abc\x1b[Hx", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"UpDownForwardBack", "\x1b[5;5H\x1b[2A\x1b[B\x1b[3C\x1b[Dx", 3, 6, {'x', 7, 0, 0}},
                    Drawn{"MovesClampAtEdges", "\x1b[9A\x1b[200Cx", 0, 79, {'x', 7, 0, 0}},
                    Drawn{"SaveAndRestore", "\x1b[4;4H\x1b[s\x1b[10;10H\x1b[ux", 3, 3, {'x', 7, 0, 0}},
                    Drawn{"CrLf", "ab\r\ncd", 1, 1, {'d', 7, 0, 0}},
                    Drawn{"BareLfStartsALine", "ab\ncd", 1, 0, {'c', 7, 0, 0}},
                    Drawn{"Tab", "a\tb", 0, 8, {'b', 7, 0, 0}},
                    Drawn{"WrapsAfterColumn80", std::string(80, '-') + "x", 1, 0, {'x', 7, 0, 0}},
                    // Plain art follows the PC rule: a full row has wrapped already.
                    Drawn{"FullLineThenCrLf", std::string(80, '-') + "\r\nx", 2, 0, {'x', 7, 0, 0}},
                    Drawn{"EraseLineUsesCurrentBackground", "abc\x1b[44m\r\x1b[K", 0, 2, {' ', 7, 1, 0}},
                    Drawn{"ClearScreenAndHome", "abc\x1b[2Jx", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"UnknownSequenceSkipped", "\x1b[?25hx\x1b[5nz", 0, 1, {'z', 7, 0, 0}},
                    // ESC x is a whole (unknown) escape sequence: both bytes go.
                    Drawn{"UnknownEscapeSkippedWhole", "\x1bxy", 0, 0, {'y', 7, 0, 0}},
                    Drawn{"OscEndedByBel", "\x1b]8;;http://a.example/\x07x", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"OscEndedBySt", "\x1b]0;title\x1b\\x", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"Dcs", "\x1bPq#0;2;0;0;0\x1b\\x", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"Sos", "\x1bXsos\x07text\x1b\\x", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"Pm", "\x1b^pm\x1b\\x", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"Apc", "\x1b_apc\x1b\\x", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"UnterminatedOscHidesTheRest", "a\x1b]8;;url\r\nbc", 0, 1, {' ', 7, 0, 0}},
                    // A font selection (intermediate byte ' ') does not move the cursor left.
                    Drawn{"CsiWithIntermediateSkipped", "ab\x1b[0;0 Dx", 0, 2, {'x', 7, 0, 0}},
                    Drawn{"HighByteAbandonsCsi", "\x1b[1;\xDBx", 0, 0, {0xDB, 7, 0, 0}},
                    Drawn{"CursorColumnAndRow", "\x1b[7G\x1b[3dx", 2, 6, {'x', 7, 0, 0}},
                    Drawn{"EraseCharacters", "abcd\r\x1b[41m\x1b[2X", 0, 1, {' ', 7, 4, 0}},
                    Drawn{"SaveRestoreByEsc78",
                          "\x1b[3;3H\x1b"
                          "7\x1b[9;9H\x1b"
                          "8x",
                          2,
                          2,
                          {'x', 7, 0, 0}},
                    Drawn{
                        "ThousandsOfParameters", "\x1b[" + repeat("1;", 5000) + "31mx", 0, 0, {'x', 7, 0, 1}},
                    Drawn{"HugeParameterClamped", "\x1b[99999999999;99999999999Hx", 24, 79, {' ', 7, 0, 0}}),
    [](const testing::TestParamInfo<Drawn>& i) { return i.param.name; });

TEST(AnsiTest, ArtBelowRow25IsDroppedAndRowsAboveKept) {
    std::string art;
    for (int i = 0; i < 40; ++i) art += std::string(1, char('A' + i % 26)) + "\r\n";
    Frame f = ansiToFrame(art);
    EXPECT_EQ(f.at(0, 0).ch, 'A');
    EXPECT_EQ(f.at(24, 0).ch, 'Y');
    // Moving back up after running off the bottom still draws.
    f = ansiToFrame(art + "\x1b[1;1Hz");
    EXPECT_EQ(f.at(0, 0).ch, 'z');
}

TEST(AnsiTest, TruncatedSequenceAtTheEndDrawsNothingMore) {
    Frame f = ansiToFrame("ab\x1b[1;3");
    EXPECT_EQ(f.at(0, 1).ch, 'b');
    EXPECT_EQ(f.at(0, 2), BLANK);
}

std::string sauce(uint8_t comments) {
    std::string s = "SAUCE00" + std::string(121, ' ');
    s[104] = char(comments);
    return s;
}

TEST(AnsiTest, StripSauceKeepsOnlyTheArt) {
    struct Case {
        const char* name;
        std::string file;
        std::string art;
    } cases[] = {
        {"no trailer", "art", "art"},
        {"record", "art" + sauce(0), "art"},
        {"end mark and record", "art\x1a" + sauce(0), "art"},
        {"comment block",
         "art\x1a"
         "COMNT" +
             std::string(64, 'c') + sauce(1),
         "art"},
        {"end mark alone", "art\x1a junk", "art"},
        {"short file", "SAUCE", "SAUCE"},
        // A comment count larger than the file: only the record goes.
        {"bogus comment count", "art" + sauce(200), "art"},
    };
    for (const Case& c : cases) EXPECT_EQ(stripSauce(c.file), c.art) << c.name;
}

// Runs `art` through an interpreter with `options`, as one whole input.
AnsiInterpreter interpret(std::string_view art, AnsiOptions options = {}) {
    AnsiInterpreter in(options);
    in.feed(art);
    in.finish();
    return in;
}

TEST(AnsiTest, WrapRules) {
    const std::string full(80, 'X');
    struct Case {
        const char* name;
        WrapRule wrap;
        std::string tail;
        int row, col; // where the 'Y' after `tail` lands
    } cases[] = {
        {"pc: forward after a full row", WrapRule::Pc, "\x1b[5C", 1, 5},
        {"pc: CR LF after a full row", WrapRule::Pc, "\r\n", 2, 0},
        {"pc: glyph after a full row", WrapRule::Pc, "", 1, 0},
        {"terminal: forward after a full row", WrapRule::Terminal, "\x1b[5C", 0, 79},
        {"terminal: CR LF after a full row", WrapRule::Terminal, "\r\n", 1, 0},
        {"terminal: glyph after a full row", WrapRule::Terminal, "", 1, 0},
        {"terminal: CR cancels the wrap", WrapRule::Terminal, "\r", 0, 0},
        {"terminal: bare LF after a full row", WrapRule::Terminal, "\n", 1, 0},
    };
    for (const Case& c : cases) {
        AnsiOptions options;
        options.wrap = c.wrap;
        Frame f = interpret(full + c.tail + "Y", options).window(0);
        EXPECT_EQ(f.at(c.row, c.col).ch, 'Y') << c.name;
    }
}

std::string sauceRecord(uint8_t dataType, uint8_t flags) {
    std::string s = "SAUCE00" + std::string(121, ' ');
    s[94] = char(dataType);
    s[104] = 0;
    s[105] = char(flags);
    return s;
}

TEST(AnsiTest, ChoosesTheRulesFromTheFile) {
    struct Case {
        const char* name;
        std::string file;
        WrapRule wrap;
        bool utf8, ice;
    } cases[] = {
        {"plain text", "hello\r\n", WrapRule::Pc, false, false},
        {"CP437 bytes", "\xC9\xCD\xBB\xDB", WrapRule::Pc, false, false},
        {"SAUCE, no signs", "\x1b[1;31mx\x1a" + sauceRecord(1, 0), WrapRule::Pc, false, false},
        {"SAUCE iCE flag", "x\x1a" + sauceRecord(1, 1), WrapRule::Pc, false, true},
        {"iCE flag of a picture is not ours", "x\x1a" + sauceRecord(2, 1), WrapRule::Pc, false, false},
        {"UTF-8 glyphs", "\u2554\u2550\u2557", WrapRule::Terminal, true, false},
        // UTF-8 only when the whole file is, and it has no SAUCE record.
        {"UTF-8 with SAUCE is CP437", "\u2588\x1a" + sauceRecord(1, 0), WrapRule::Pc, false, false},
        {"UTF-8, then a bad byte past the end mark", "\u2588\x1a\xFF", WrapRule::Pc, false, false},
        {"UTF-8 by chance, a bad byte elsewhere", "\xC4\xB3 \xDB", WrapRule::Pc, false, false},
        {"DEC autowrap is a terminal sign", "\x1b[?7hx", WrapRule::Terminal, false, false},
        {"the PC console's autowrap is not", "\x1b[=7lx", WrapRule::Pc, false, false},
        {"bright foreground", "\x1b[91mx", WrapRule::Terminal, false, false},
        {"bright background", "\x1b[104mx", WrapRule::Terminal, false, false},
        {"256 colours", "\x1b[38;5;200mx", WrapRule::Terminal, false, false},
        {"24-bit background, colon form", "\x1b[48:2::1:2:3mx", WrapRule::Terminal, false, false},
        {"38 without 5 or 2 is no sign", "\x1b[38mx", WrapRule::Pc, false, false},
    };
    for (const Case& c : cases) {
        AnsiOptions o = chooseOptions(c.file);
        EXPECT_EQ(o.wrap, c.wrap) << c.name;
        EXPECT_EQ(o.utf8, c.utf8) << c.name;
        EXPECT_EQ(o.iceColours, c.ice) << c.name;
    }
}

TEST(AnsiTest, Cp437BytesThatFormUtf8StayCp437) {
    // "─│─┐" is C4 B3 C4 BF: two UTF-8 forms.
    const std::string art = "\xC4\xB3\xC4\xBF";
    for (const std::string& file : {art + "\x1a" + sauceRecord(1, 0), art + " \xB0"}) {
        Frame f = ansiToFrame(file);
        EXPECT_EQ(f.at(0, 0).ch, 0xC4);
        EXPECT_EQ(f.at(0, 1).ch, 0xB3);
        EXPECT_EQ(f.at(0, 3).ch, 0xBF);
    }
    // Without either, the same bytes are two UTF-8 characters, U+0133 and
    // U+013F, which have no CP437 glyph.
    Frame f = ansiToFrame(art);
    EXPECT_EQ(f.at(0, 0).ch, '?');
    EXPECT_EQ(f.at(0, 1).ch, '?');
    EXPECT_EQ(f.at(0, 2).ch, ' ');
}

TEST(AnsiTest, AutowrapOffKeepsTheCursorInTheLastColumn) {
    for (WrapRule wrap : {WrapRule::Pc, WrapRule::Terminal})
        for (const char* off : {"\x1b[=7l", "\x1b[?7l"}) {
            AnsiOptions options;
            options.wrap = wrap;
            options.screen = true;
            std::string bottom = "\x1b[25;1H" + std::string(80, 'X');
            Frame f = interpret("top" + std::string(off) + bottom + "Y", options).window(0);
            EXPECT_EQ(f.at(24, 79).ch, 'Y') << off;
            EXPECT_EQ(f.at(24, 78).ch, 'X') << off;
            EXPECT_EQ(f.at(0, 0).ch, 't') << off << ": the screen did not scroll";
            // Set again, the bottom right cell scrolls the screen (PC) or waits (terminal).
            f = interpret("top\x1b[=7l\x1b[=7h" + bottom, options).window(0);
            EXPECT_EQ(f.at(0, 0).ch, wrap == WrapRule::Pc ? ' ' : 't') << off;
        }
}

TEST(AnsiTest, ExtendedColoursTakeTheNearestPcColour) {
    struct Case {
        const char* sgr;
        Cell want; // of an 'x' drawn after it
    } cases[] = {
        {"38;5;34", {'x', 2, 0, 0}},          // 00AF00: green, not blue
        {"38;2;0;0;255", {'x', 1, 0, 0}},     // 0000FF: blue, not a reset
        {"38;5;7", {'x', 7, 0, 0}},           // AAAAAA: white, not reverse
        {"38;5;9", {'x', 4, 0, 1}},           // FF5555: bright red
        {"38;5;196", {'x', 4, 0, 0}},         // FF0000: nearer dark red than FF5555
        {"38;5;231", {'x', 7, 0, 1}},         // FFFFFF: bright white
        {"38;5;240", {'x', 0, 0, 1}},         // 585858: dark grey
        {"38:5:12", {'x', 1, 0, 1}},          // colon form: bright blue
        {"38:2::255:255:85", {'x', 6, 0, 1}}, // colon form with an empty colour space: yellow
        {"38:2:0:170:170", {'x', 3, 0, 0}},   // colon form without one: cyan
        {"48;5;9", {'x', 7, 6, 0}}, // a background is one of the dark eight: FF5555 is nearest brown
        {"48;2;255;255;255", {'x', 7, 7, 0}},
        {"48:5:4", {'x', 7, 1, 0}},
        {"38;5;34;1;44", {'x', 2, 1, 1}}, // codes after the colour still count
        {"38:2::0:0:255;41", {'x', 1, 4, 0}},
        {"1;38;5;300", {'x', 7, 0, 1}}, // out of range: taken as 255, near white
        // Ties in distance go to the lower PC colour number.
        {"38;5;202", {'x', 6, 0, 0}}, // FF5F00: as near brown (6) as bright red (12)
        {"38;5;208", {'x', 6, 0, 0}}, // FF8700: likewise
        {"48;5;10", {'x', 7, 2, 0}},  // 55FF55: green (2), cyan (3) and white (7) alike
        {"48;5;12", {'x', 7, 1, 0}},  // 5555FF: blue (1), cyan (3) and magenta (5) alike
        {"48;5;13", {'x', 7, 5, 0}},  // FF55FF: magenta (5) and white (7) alike
        {"48;5;14", {'x', 7, 3, 0}},  // 55FFFF: cyan (3) and white (7) alike
    };
    for (const Case& c : cases) {
        Frame f = interpret(std::string("\x1b[") + c.sgr + "mx").window(0);
        EXPECT_EQ(f.at(0, 0), c.want) << c.sgr;
    }
}

TEST(AnsiTest, BrightBackgroundsShowDarkAndAreCounted) {
    struct Case {
        const char* name;
        std::string art;
        bool iceFromSauce;
        size_t bright;
        Cell first;
    } cases[] = {
        {"SGR 100-107", "\x1b[101mab\x1b[49mc", false, 2, {'a', 7, 4, 0}},
        {"blink without iCE is no background", "\x1b[5;44mab", false, 0, {'a', 7, 1, 0}},
        {"blink in iCE mode", "\x1b[?33h\x1b[5;44mab", false, 2, {'a', 7, 1, 0}},
        {"iCE mode from SAUCE", "\x1b[5;42mabc", true, 3, {'a', 7, 2, 0}},
        {"iCE mode switched off", "\x1b[?33h\x1b[?33l\x1b[5;44mab", false, 0, {'a', 7, 1, 0}},
        {"overdrawn cells no longer count", "\x1b[101mab\r\x1b[0mx", false, 1, {'x', 7, 0, 0}},
        {"an erase in a bright background", "\x1b[103m\x1b[K", false, 80, {' ', 7, 6, 0}},
    };
    for (const Case& c : cases) {
        AnsiOptions options;
        options.iceColours = c.iceFromSauce;
        AnsiInterpreter in = interpret(c.art, options);
        EXPECT_EQ(in.brightBackgroundCells(), c.bright) << c.name;
        EXPECT_EQ(in.window(0).at(0, 0), c.first) << c.name;
    }
}

TEST(AnsiTest, Utf8ArtDecodesToCp437) {
    struct Case {
        const char* name;
        std::string art;
        std::string cells; // the first row's bytes
        size_t unmapped;
    } cases[] = {
        {"box and accents", "\u2554\u2550\u2557 h\u00e9", "\xC9\xCD\xBB h\x82", 0},
        {"no CP437 form", "a\u20acb", "a?b", 1},
        {"wide glyph keeps two cells", "\u6f22x", "? x", 1},
        {"combining mark and BOM take no cell", "\ufeffe\u0301x", "ex", 0},
        {"malformed bytes",
         "a\xE2\x95"
         "b\xFF"
         "c",
         "a?b?c", 2},
        {"cut off at the end", "a\xE2\x95", "a?", 1},
        {"overlong form", "\xC0\xAFx", "??x", 2},
        {"figure space is glyph 0", "a\u2007b", std::string("a\0b", 3), 0},
    };
    for (const Case& c : cases) {
        AnsiOptions options;
        options.utf8 = true;
        AnsiInterpreter in = interpret(c.art, options);
        Frame f = in.window(0);
        std::string row;
        for (size_t col = 0; col < c.cells.size(); ++col) row += char(f.at(0, int(col)).ch);
        EXPECT_EQ(row, c.cells) << c.name;
        EXPECT_EQ(in.unmappedGlyphs(), c.unmapped) << c.name;
    }
}

std::string rowLabel(const Frame& f, int row) {
    std::string s;
    for (int c = 0; c < 4; ++c) s += char(f.at(row, c).ch);
    return s;
}

TEST(AnsiTest, CanvasGrowsPastTheScreenUpToItsCap) {
    AnsiInterpreter in = interpret(numberedRows(711));
    EXPECT_EQ(in.height(), 711);
    EXPECT_FALSE(in.clipped());
    Frame f = in.window(700);
    EXPECT_EQ(rowLabel(f, 0), "0700");
    EXPECT_EQ(rowLabel(f, 10), "0710");
    EXPECT_EQ(f.at(11, 0), BLANK); // past the art
    // Cursor movement alone draws nothing.
    EXPECT_EQ(interpret("x\r\n\r\n\x1b[40B").height(), 1);

    AnsiInterpreter deep =
        interpret("top\x1b[99999;1Hlost\x1b[H\x1b[" + std::to_string(MAX_ART_ROWS) + "Hlast");
    EXPECT_TRUE(deep.clipped());
    EXPECT_EQ(deep.height(), MAX_ART_ROWS);
    EXPECT_EQ(deep.window(MAX_ART_ROWS - 1).at(0, 0).ch, 'l');
    EXPECT_EQ(deep.window(0).at(0, 0).ch, 't');
}

TEST(AnsiTest, ScreenScrollsUpAtTheBottom) {
    AnsiOptions options;
    options.screen = true;
    AnsiInterpreter in = interpret(numberedRows(30), options);
    Frame f = in.window(0);
    // 30 lines and a final line feed: rows 6-29 above an empty last row.
    EXPECT_EQ(rowLabel(f, 0), "0006");
    EXPECT_EQ(rowLabel(f, 23), "0029");
    EXPECT_EQ(f.at(24, 0), BLANK);

    // By the PC rule a glyph in the last cell scrolls at once; cursor moves never scroll.
    in = interpret("\x1b[25;80HZ\x1b[99B\x1b[44m\x1b[K", options);
    f = in.window(0);
    EXPECT_EQ(f.at(23, 79).ch, 'Z');
    EXPECT_EQ(f.at(24, 0), (Cell{' ', 7, 1, 0}));
}

TEST(AnsiTest, ReportsOnlyChangesOfTheScreen) {
    AnsiInterpreter in(AnsiOptions{});
    EXPECT_FALSE(in.takeChanged());
    in.feed("a");
    EXPECT_TRUE(in.takeChanged());
    in.feed("\x1b[31m\x1b[H\x1b]0;t\x07");
    EXPECT_FALSE(in.takeChanged());
    in.feed("\x1b[0ma"); // the same cell again
    EXPECT_FALSE(in.takeChanged());
}

TEST(AnsiTest, HostileInputStaysBounded) {
    // Megabytes of one unterminated OSC hide everything after them.
    AnsiInterpreter osc = interpret("\x1b]" + std::string(8 << 20, 'A'));
    EXPECT_EQ(osc.height(), 0);
    // Megabytes of line feeds and glyphs stop at the row cap.
    AnsiInterpreter tall = interpret(repeat("x\n", 3 << 20));
    EXPECT_EQ(tall.height(), MAX_ART_ROWS);
    EXPECT_TRUE(tall.clipped());
}

TEST(AnsiTest, ReverseSwapsBrightnessWithTheColours) {
    struct Case {
        const char* name;
        std::string art;
        Cell want;
        size_t brightBackgrounds;
    } cases[] = {
        {"a bright foreground becomes a dark background", "\x1b[97m\x1b[46;7;4m\xB0", {0xB0, 3, 7, 0}, 1},
        {"a bright background becomes a bright foreground",
         "\x1b[100m\x1b[31m\x1b[7m\xFE",
         {0xFE, 0, 4, 1},
         0},
        {"bold goes with the foreground", "\x1b[1;31;44;7mx", {'x', 1, 4, 0}, 1},
        {"an iCE background comes forward", "\x1b[?33h\x1b[5;31;44;7mx", {'x', 1, 4, 1}, 0},
        // 205,205,0 is nearer yellow than brown, the nearest of the dark colours.
        {"a 24-bit background comes forward before it is reduced",
         "\x1b[38;2;0;170;0m\x1b[7m\x1b[48;2;205;205;0m\xDE",
         {0xDE, 6, 2, 1},
         0},
        {"a 256-colour background comes forward before it is reduced",
         "\x1b[38;5;34m\x1b[7m\x1b[48:5:226mx",
         {'x', 6, 2, 1},
         0},
        // 255,85,85 is bright red as text, and brown among the dark colours.
        {"a 24-bit foreground goes back among the dark colours",
         "\x1b[38;2;255;85;85;44;7mx",
         {'x', 1, 6, 0},
         0},
    };
    for (const Case& c : cases) {
        AnsiInterpreter in = interpret(c.art, chooseOptions(c.art));
        EXPECT_EQ(in.window(0).at(0, 0), c.want) << c.name;
        EXPECT_EQ(in.brightBackgroundCells(), c.brightBackgrounds) << c.name;
    }
}

TEST(AnsiTest, ControlBytesAreGlyphsUnderBothRules) {
    struct Case {
        const char* name;
        WrapRule wrap;
        std::string art;
        std::string cells; // the first row's bytes
    } cases[] = {
        {"terminal: suits, BEL, VT and FF", WrapRule::Terminal, "\x03\x04\x05\x06\x07\x0b\x0c\x13",
         "\x03\x04\x05\x06\x07\x0b\x0c\x13"},
        {"terminal: BS moves back", WrapRule::Terminal, "ab\bc", "ac"},
        {"terminal: TAB, CR and LF move", WrapRule::Terminal, "a\tb\rc\nd", "c       b"},
        {"terminal: NUL, SUB and DEL draw nothing", WrapRule::Terminal,
         std::string("a\0\x1a\x7f"
                     "b",
                     5),
         "ab"},
        {"pc: BS, SUB and DEL are glyphs", WrapRule::Pc,
         "a\b\x1a\x7f"
         "b",
         "a\b\x1a\x7f"
         "b"},
    };
    for (const Case& c : cases) {
        AnsiOptions options;
        options.wrap = c.wrap;
        Frame f = interpret(c.art, options).window(0);
        std::string row;
        for (size_t col = 0; col < c.cells.size(); ++col) row += char(f.at(0, int(col)).ch);
        EXPECT_EQ(row, c.cells) << c.name;
    }
    // PC art with 256-colour backgrounds gets the terminal rule and keeps its suits.
    Frame suits = ansiToFrame("\x1b[48;5;17m\x03\x04\x05\x06");
    EXPECT_EQ(suits.at(0, 0), (Cell{0x03, 7, 1, 0}));
    EXPECT_EQ(suits.at(0, 3).ch, 0x06);
}

} // namespace
