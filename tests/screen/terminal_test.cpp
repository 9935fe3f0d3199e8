// The terminal driver, checked through a headless curses screen: colour pairs,
// attributes, what flushScreen sends the terminal (read back by a terminal
// emulator), and the input modes.
#include <gtest/gtest.h>

// libvterm's header before term.h, whose capability macros it would trip on.
#include "vterm_screen.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <memory>
#include <term.h>
#include <unistd.h>

#include "screen/cp437.h"
#include "screen/screen.h"
#include "screen/terminal.h"

namespace {

// Everything the driver has written to the headless terminal, and how much
// of it the emulator has read.
FILE* terminalOut = nullptr;
off_t terminalRead = 0;
std::unique_ptr<EmulatedTerminal> emulated;

// Feeds the emulator what the driver wrote since the last call; returns it.
std::string readTerminal() {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        ssize_t n = pread(fileno(terminalOut), chunk, sizeof chunk, terminalRead);
        if (n <= 0) break;
        bytes.append(chunk, size_t(n));
        terminalRead += n;
    }
    emulated->feed(bytes);
    return bytes;
}

// Starts the driver on a headless terminal of type `term`, 80 x 25, in a
// UTF-8 locale, its output read by a fresh emulator.
void startHeadless(const char* term) {
    setenv("LC_ALL", "C.UTF-8", 1);
    terminalOut = std::tmpfile();
    terminalRead = 0;
    FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(terminalOut && in);
    initScreen(terminalOut, in, term);
    resizeterm(SCREEN_ROWS, SCREEN_COLS);
    ASSERT_EQ(LINES, SCREEN_ROWS);
    ASSERT_EQ(COLS, SCREEN_COLS);
    emulated = std::make_unique<EmulatedTerminal>(SCREEN_ROWS, SCREEN_COLS);
    readTerminal();
    // curses' own windows no longer draw: the first flush draws every cell.
    forgetFlushedScreen();
}

class TerminalTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startHeadless("xterm-256color"); }
    void SetUp() override {
        setClip(0, 79, 0, 24);
        setColor(0, 0, 0);
        clearScreen();
    }
};

TEST_F(TerminalTest, PairNumbersFollowFgTimes8PlusBgWithTwoExceptions) {
    struct Case {
        uint16_t fg, bg;
        short pair;
    };
    for (auto c : {Case{7, 0, 0}, Case{0, 0, 56}, Case{3, 5, 29}, Case{0, 1, 1}, Case{7, 7, 63},
                   Case{1, 0, 8}, Case{15, 8, 0} /* high bits dropped: 7 on 0 */}) {
        EXPECT_EQ(colorPairFor(c.fg, c.bg), c.pair) << c.fg << "/" << c.bg;
    }
}

// PC colour numbers put red and blue the other way round from curses.
constexpr short CURSES_OF_PC[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

TEST(TerminalColours, EveryPairHoldsThePcColoursOnEightAndManyColourTerminals) {
    for (const char* term : {"xterm", "xterm-256color"}) {
        startHeadless(term);
        for (uint16_t f = 0; f < 8; ++f)
            for (uint16_t b = 0; b < 8; ++b) {
                short fg = -1, bg = -1;
                ASSERT_EQ(pair_content(colorPairFor(f, b), &fg, &bg), OK) << term;
                EXPECT_EQ(fg, CURSES_OF_PC[f]) << term << " pc " << f << "/" << b;
                EXPECT_EQ(bg, CURSES_OF_PC[b]) << term << " pc " << f << "/" << b;
            }
    }
}

// Bright foregrounds: colours 8-15 in pairs above the first 64 where the
// terminal has 16 colours or more, bold with the dark colour where it has 8.
TEST(TerminalColours, BrightIsColoursEightToFifteenWhereTheyExistAndBoldElsewhere) {
    struct Case {
        uint16_t fg, bg;
        uint8_t bright;
        short pair8, pair256; // the pair on an 8- and on a 256-colour terminal
    };
    const Case cases[] = {
        {7, 0, 1, 0, 120},  {0, 0, 1, 56, 64}, {3, 5, 0, 29, 29}, {2, 4, 7, 20, 84},
        {6, 0, 1, 48, 112}, {7, 0, 0, 0, 0},   {0, 0, 0, 56, 56}, {15, 9, 1, 57, 121}, // high bits dropped
    };
    for (const char* term : {"screen", "xterm", "tmux-256color", "xterm-256color"}) {
        SCOPED_TRACE(term);
        startHeadless(term);
        bool many = COLORS >= 16;
        EXPECT_EQ(brightColoursInUse(), many);
        for (const Case& c : cases) {
            applyAttribute(c.fg, c.bg, c.bright);
            attr_t attr = 0;
            short pair = -1;
            wattr_get(stdscr, &attr, &pair, nullptr);
            EXPECT_EQ(pair, many ? c.pair256 : c.pair8) << c.fg << "/" << c.bg << "/" << int(c.bright);
            EXPECT_EQ((attr & A_BOLD) != 0, !many && c.bright) << c.fg << "/" << c.bg << "/" << int(c.bright);
        }
        if (!many) continue;
        for (uint16_t f = 0; f < 8; ++f)
            for (uint16_t b = 0; b < 8; ++b) {
                short fg = -1, bg = -1;
                ASSERT_EQ(pair_content(brightPairFor(f, b), &fg, &bg), OK);
                EXPECT_EQ(fg, CURSES_OF_PC[f] + 8) << "pc " << f << "/" << b;
                EXPECT_EQ(bg, CURSES_OF_PC[b]) << "pc " << f << "/" << b;
            }
    }
}

TEST_F(TerminalTest, StartupSetsInputModes) {
    EXPECT_TRUE(is_nodelay(stdscr));
    // Every mode decodes the terminal's own bytes (screen/key.h).
    EXPECT_FALSE(is_keypad(stdscr));
}

TEST(TerminalKeys, EscapeDelayIsEscdelayWhenSetElse25Ms) {
    struct Case {
        const char* env;
        int ms;
    };
    for (auto c : {Case{"200", 200}, Case{"0", 0}, Case{"soon", 25}, Case{nullptr, 25}, Case{"", 25},
                   Case{"10001", 25}})
        EXPECT_EQ(escapeDelayMs(c.env), c.ms) << (c.env ? c.env : "unset");
}

TEST_F(TerminalTest, FlushPutsEveryByteInItsOwnCellAsItsGlyph) {
    // Bytes 0-255 laid out row by row from row 1, each in a different colour.
    for (int b = 0; b < 256; ++b) {
        setCursor(1 + b / SCREEN_COLS, b % SCREEN_COLS);
        setColor(uint16_t(b % 8), uint16_t((b / 8) % 8), uint8_t(b % 3 == 0));
        putChar(uint8_t(b));
    }
    flushScreen();
    readTerminal();
    for (int b = 0; b < 256; ++b) {
        int row = 1 + b / SCREEN_COLS, col = b % SCREEN_COLS;
        ShownCell cell = emulated->at(row, col);
        EXPECT_EQ(cell.ch, cp437ToUnicode(uint8_t(b))) << "byte " << b;
        EXPECT_EQ(cell, expectedCell(screenCells.at(row, col), true, true)) << "byte " << b;
        EXPECT_FALSE(cell.bold) << "byte " << b << ": bright is a colour here, not bold";
    }
}

TEST_F(TerminalTest, FlushShowsKnownGlyphsAndColours) {
    struct Case {
        int row, col;
        Cell cell;
        char32_t ch;
        int fg, bg; // ANSI colour numbers
    };
    // A 256-colour terminal: bright is a colour of its own, never bold.
    const Case cases[] = {
        {0, 0, {1, 3, 5, 1}, U'☺', 14, 5},  {24, 79, {0xB3, 7, 0, 0}, U'│', 7, 0},
        {12, 40, {0, 0, 0, 0}, U' ', 0, 0}, {5, 6, {0x7F, 7, 0, 1}, U'⌂', 15, 0},
        {9, 1, {'A', 4, 1, 0}, U'A', 1, 4}, {3, 70, {0xDB, 6, 2, 0}, U'█', 3, 2},
    };
    for (const auto& c : cases) screenCells.at(c.row, c.col) = c.cell;
    flushScreen();
    readTerminal();
    for (const auto& c : cases) {
        ShownCell got = emulated->at(c.row, c.col);
        EXPECT_EQ(got, (ShownCell{c.ch, c.fg, c.bg, false, false})) << c.row << "," << c.col;
    }
    // Everything else is the cleared buffer: a blank in black on black.
    int blanks = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) blanks += emulated->at(row, col) == ShownCell{U' ', 0, 0};
    EXPECT_EQ(blanks, SCREEN_ROWS * SCREEN_COLS - int(std::size(cases)) + 1)
        << "the byte-0 case is a blank too";
}

TEST_F(TerminalTest, FlushSkipsCellsItLeftUnchangedUntilToldToForget) {
    screenCells.at(2, 3) = {'a', 2, 0, 0};
    flushScreen();
    readTerminal();
    // Drawn on the terminal behind the driver's back.
    emulated->feed("\033[3;4Hz\033[5;5Hz");
    screenCells.at(4, 4) = {'b', 2, 0, 0};
    flushScreen();
    readTerminal();
    EXPECT_EQ(emulated->at(2, 3).ch, U'z') << "an unchanged cell is not sent again";
    EXPECT_EQ(emulated->at(4, 4).ch, U'b') << "a changed cell is";
    flushScreen();
    EXPECT_EQ(readTerminal(), "") << "an unchanged picture sends nothing";
    forgetFlushedScreen();
    flushScreen();
    readTerminal();
    EXPECT_EQ(emulated->at(2, 3).ch, U'a');
}

TEST_F(TerminalTest, FlushSurvivesATerminalSmallerThanTheBuffer) {
    resizeterm(10, 30);
    emulated = std::make_unique<EmulatedTerminal>(10, 30);
    screenCells.at(5, 5) = {'x', 7, 0, 0};
    screenCells.at(9, 28) = {'z', 7, 0, 0};
    screenCells.at(24, 79) = {'y', 7, 0, 0};
    flushScreen();
    readTerminal();
    EXPECT_EQ(emulated->at(5, 5).ch, U'x');
    EXPECT_EQ(emulated->at(9, 28).ch, U'z');
    // The last visible cell holds the mark pointing to the rows beyond.
    EXPECT_EQ(emulated->at(9, 29).ch, U'\u2193') << "off-screen cells must not land on the last visible one";
    resizeterm(SCREEN_ROWS, SCREEN_COLS);
    emulated = std::make_unique<EmulatedTerminal>(SCREEN_ROWS, SCREEN_COLS);
}

} // namespace
