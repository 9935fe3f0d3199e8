// ANSI art: what each control sequence does to the frame, and the SAUCE trailer.
#include <gtest/gtest.h>

#include <string>

#include "tools/ansi.h"

namespace {

// What an untouched cell holds: a space, foreground 7, background 0, not bright.
constexpr Cell BLANK{' ', 7, 0, 0};

// One case checks one cell. `name` becomes the test's name, and `row`/`col` locate the cell that
// must equal `want`.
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
    // Only the named cell is compared, so a case stays independent of what else the art draws.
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
                    // A line of exactly 80 followed by CR LF is one line, not two.
                    Drawn{"FullLineThenCrLf", std::string(80, '-') + "\r\nx", 1, 0, {'x', 7, 0, 0}},
                    Drawn{"EraseLineUsesCurrentBackground", "abc\x1b[44m\r\x1b[K", 0, 2, {' ', 7, 1, 0}},
                    Drawn{"ClearScreenAndHome", "abc\x1b[2Jx", 0, 0, {'x', 7, 0, 0}},
                    Drawn{"UnknownSequenceSkipped", "\x1b[?7hx\x1b[5nz", 0, 1, {'z', 7, 0, 0}},
                    Drawn{"LoneEscapeSkipped",
                          "\x1b"
                          "x",
                          0,
                          0,
                          {'x', 7, 0, 0}},
                    Drawn{"HugeParameterClamped", "\x1b[99999999999;99999999999Hx", 24, 79, {' ', 7, 0, 0}}),
    [](const testing::TestParamInfo<Drawn>& i) { return i.param.name; });

// Forty lines, lettered A to Z and round again. Row 24 holds the 25th letter, 'Y', and row 0 still
// holds 'A', so the frame does not scroll up.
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

// ESC [1;3 never gets its final byte. The sequence is dropped, so nothing lands at column 2.
TEST(AnsiTest, TruncatedSequenceAtTheEndDrawsNothingMore) {
    Frame f = ansiToFrame("ab\x1b[1;3");
    EXPECT_EQ(f.at(0, 1).ch, 'b');
    EXPECT_EQ(f.at(0, 2), BLANK);
}

// A 128-byte record: "SAUCE00" plus 121 spaces. Byte 104 of it is set to the comment-line count.
std::string sauce(uint8_t comments) {
    std::string s = "SAUCE00" + std::string(121, ' ');
    s[104] = char(comments);
    return s;
}

// The art survives alone whether the file has no trailer, a bare record, an end mark (0x1A), a
// 64-byte COMNT line per comment, or an end mark followed by junk. A file too short for a record
// comes back unchanged.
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
    // The case name goes into the failure message, since one test runs them all.
    for (const Case& c : cases) EXPECT_EQ(stripSauce(c.file), c.art) << c.name;
}

} // namespace
