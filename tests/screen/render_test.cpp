// The renderer's bytes, read back by a terminal emulator (libvterm): every
// cell must show what the canvas holds, on real terminal descriptions, in a
// UTF-8 locale and in the C locale, and the bytes must stay few.
#include <gtest/gtest.h>

// libvterm's header before term.h, whose capability macros it would trip on.
#include "vterm_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <random>
#include <string>
#include <term.h>
#include <unistd.h>

#include "screen/render.h"

namespace {

constexpr int ROWS = 25, COLS = 80;

// Makes `term` the current terminfo terminal for the life of the object.
class Terminfo {
  public:
    explicit Terminfo(const char* term) {
        saved_ = cur_term;
        int fd = open("/dev/null", O_WRONLY);
        int status = 0;
        ok_ = setupterm(term, fd, &status) == OK;
        close(fd);
    }
    ~Terminfo() {
        if (ok_) del_curterm(set_curterm(saved_));
    }
    bool ok() const { return ok_; }
    int colours() const { return tigetnum(const_cast<char*>("colors")); }

  private:
    TERMINAL* saved_;
    bool ok_ = false;
};

struct TermSetup {
    const char* term;
    bool unicode;
    bool withoutXenl = false; // the description as if it lacked xenl: it wraps at once
};

std::string nameOf(const TermSetup& s) {
    return std::string(s.term) + (s.withoutXenl ? " without xenl" : "") + (s.unicode ? " UTF-8" : " C");
}

// A canvas of cells from `make(row, col)`.
template <class F> Canvas canvasOf(F make) {
    Canvas c;
    c.reset(ROWS, COLS);
    for (int row = 0; row < ROWS; ++row)
        for (int col = 0; col < COLS; ++col) c.at(row, col) = make(row, col);
    return c;
}

// Rows of text, each row in colours of its own (the playback benchmark's kind
// of picture); `which` gives one of two pictures that differ in every cell.
Canvas textRows(int which) {
    return canvasOf([which](int row, int col) {
        auto fg = uint8_t((row + 3 * which) % 8), bg = uint8_t((row + 1 + 5 * which) % 8);
        if (fg == bg) fg = uint8_t((fg + 1) % 8);
        return Cell{uint8_t((which ? 'A' : 'a') + (row + col) % 26), fg, bg, uint8_t((row + which) % 2)};
    });
}

// Renders each canvas in turn into one emulated terminal, checking every
// cell after every step; returns the bytes of the last step.
std::string renderAll(const TermSetup& s, const std::vector<Canvas>& steps, const std::string& what) {
    Terminfo ti(s.term);
    EXPECT_TRUE(ti.ok()) << s.term;
    bool bright16 = ti.colours() >= 16;
    TerminalCaps caps = terminalCapsFromTerminfo(s.unicode, bright16);
    if (s.withoutXenl) caps.lateWrap = false;
    bool wrapsAtOnce = caps.autoMargins && !caps.lateWrap;
    Showing how{s.unicode, bright16};
    how.colours = ti.colours() > 0;
    how.pcLineDrawing = caps.acsc.find("q\xC4") != std::string::npos;
    Renderer r(caps);
    EmulatedTerminal vt(ROWS, COLS, wrapsAtOnce);
    std::string bytes;
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string step = nameOf(s) + " " + what + " step " + std::to_string(i);
        bytes.clear();
        r.render(steps[i], bytes);
        EXPECT_EQ(bytes.find("$<"), std::string::npos) << step << ": a padding mark written as text";
        vt.feed(bytes);
        expectShows(vt, steps[i], how, step);
    }
    return bytes;
}

class RenderTest : public ::testing::TestWithParam<TermSetup> {};

// One change each from a common first picture, with the most bytes it may take.
TEST_P(RenderTest, ChangesShowCellForCellInFewBytes) {
    const TermSetup s = GetParam();
    Canvas blank = canvasOf([](int, int) { return Cell{' ', 7, 0, 0}; });
    Canvas text = textRows(0);
    struct Case {
        const char* what;
        Canvas from, to;
        size_t maxBytes;
    };
    std::vector<Case> cases;
    {
        Canvas one = text;
        one.at(12, 40) = {'#', 2, 4, 0};
        // A cursor move, one colour sequence, the glyph.
        cases.push_back({"one cell", text, one, 8 + 10 + 1});
    }
    {
        Canvas run = text;
        for (int col = 10; col < 30; ++col) run.at(5, col) = {uint8_t('0' + col % 10), 3, 1, 0};
        cases.push_back({"a run", text, run, 8 + 10 + 20});
    }
    {
        Canvas colours = text;
        for (int col = 0; col < COLS; ++col) {
            Cell& c = colours.at(7, col);
            c.fg = uint8_t((c.fg + 1) % 8);
            if (c.fg == c.bg) c.bg = uint8_t((c.bg + 1) % 8);
        }
        cases.push_back({"a colour change alone", text, colours, 8 + 14 + 80});
    }
    // Every cell, row after row: a glyph each, a move and colours a row.
    cases.push_back({"a full screen", text, textRows(1), 2000 + 25 * (8 + 16)});
    cases.push_back({"no change", text, text, 0});
    {
        // Runs that fill a line to its end: on a terminal that wraps at once
        // the cursor is then on the next line, and a run into the
        // bottom-right cell would scroll the picture there.
        Canvas ends = text;
        for (int col = 50; col < COLS; ++col) {
            ends.at(6, col) = {'=', 5, 2, 0};
            ends.at(ROWS - 1, col) = {'-', 6, 1, 1};
        }
        ends.at(7, 0) = {'<', 2, 5, 0};
        cases.push_back({"runs to the ends of lines", text, ends, 2 * (8 + 10 + 30) + 8 + 10 + 1});
    }
    {
        // Bright and not bright side by side, both ways round: bold has to
        // go off again on a terminal that shows bright as bold.
        Canvas bright = canvasOf([](int row, int col) {
            return Cell{uint8_t('a' + col % 26), uint8_t(col % 8), uint8_t(row % 8),
                        uint8_t((col / 3 + row) % 2)};
        });
        cases.push_back({"bright beside dark", blank, bright, 2000 * 20});
    }
    {
        // Every byte value in its own cell, many colours: glyphs, ACS and
        // reverse-video stand-ins in the C locale.
        Canvas bytes = canvasOf([](int row, int col) {
            int b = (row * COLS + col) % 256;
            return Cell{uint8_t(b), uint8_t(b % 8), uint8_t((b / 8) % 8), uint8_t(b % 3 == 0)};
        });
        cases.push_back({"every byte", blank, bytes, 2000 * 24});
    }
    for (const Case& c : cases) {
        std::string bytes = renderAll(s, {c.from, c.to}, c.what);
        EXPECT_LE(bytes.size(), c.maxBytes) << nameOf(s) << " " << c.what;
    }
}

// Random pictures and random small changes in turn: whatever state the last
// step left (colours, bold, line drawing, the cursor waiting to wrap), the
// next must still be drawn right.
TEST_P(RenderTest, RandomChangesInTurnStayExact) {
    std::mt19937 random(20);
    auto any = [&](int n) { return int(random() % unsigned(n)); };
    auto randomCell = [&] {
        return Cell{uint8_t(any(256)), uint8_t(any(8)), uint8_t(any(8)), uint8_t(any(3) == 0)};
    };
    std::vector<Canvas> steps;
    Canvas c = canvasOf([&](int, int) { return randomCell(); });
    steps.push_back(c);
    for (int step = 0; step < 40; ++step) {
        int changes = any(4) == 0 ? 2000 : any(60);
        for (int i = 0; i < changes; ++i) {
            int row = any(ROWS), col = any(COLS);
            // Runs of one cell, for rep and for writing over small gaps.
            Cell cell = randomCell();
            for (int n = any(12); n >= 0 && col < COLS; --n, ++col) c.at(row, col) = cell;
        }
        steps.push_back(c);
    }
    renderAll(GetParam(), steps, "random");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RenderTest,
    ::testing::Values(TermSetup{"tmux-256color", true}, TermSetup{"xterm-256color", true},
                      TermSetup{"screen", true}, TermSetup{"xterm", true}, TermSetup{"linux", true},
                      TermSetup{"vt100", true}, TermSetup{"vt220", true}, TermSetup{"ansi", true},
                      TermSetup{"screen.xterm-256color", true}, TermSetup{"xterm-256color", true, true},
                      TermSetup{"tmux-256color", false}, TermSetup{"xterm-256color", false},
                      TermSetup{"screen", false}, TermSetup{"linux", false}, TermSetup{"vt100", false},
                      TermSetup{"vt220", false}, TermSetup{"ansi", false},
                      TermSetup{"screen.xterm-256color", false}, TermSetup{"xterm-256color", false, true}),
    [](const auto& info) {
        std::string name = nameOf(info.param);
        for (char& ch : name)
            if (!std::isalnum(uint8_t(ch))) ch = '_';
        return name;
    });

// rep serves runs of a glyph of one ASCII byte, on terminals that have it;
// the emulator, like tmux, repeats nothing else, so a run of block glyphs
// through rep would show as one glyph.
TEST(Render, RepeatsOnlyRunsOfAsciiWhereTheTerminalHasRep) {
    struct Case {
        TermSetup setup;
        uint8_t ch;
        bool repeated; // drawn through rep, in a few bytes
    };
    const Case cases[] = {
        {{"xterm-256color", true}, '=', true},
        {{"xterm-256color", false}, 0xC4, true}, // a line-drawing letter
        {{"xterm-256color", true}, 0xCD, false}, // "═", three bytes each
        {{"xterm-256color", true}, 0xB1, false}, // "▒"
        {{"xterm-256color", true}, 0xDB, false}, // "█"
        {{"screen-256color", true}, 0xB1, false},
        {{"tmux-256color", true}, '=', false}, // no rep
    };
    Canvas blank = canvasOf([](int, int) { return Cell{' ', 7, 0, 0}; });
    for (const Case& c : cases) {
        Canvas line = blank;
        for (int col = 5; col < 65; ++col) line.at(3, col) = {c.ch, 6, 1, 1};
        std::string what = "a run of byte " + std::to_string(c.ch);
        std::string bytes = renderAll(c.setup, {blank, line}, what);
        bool rep = bytes.find('b') != std::string::npos && bytes.size() < 30;
        EXPECT_EQ(rep, c.repeated) << nameOf(c.setup) << " " << what << ": " << bytes.size() << " bytes";
    }
}

TEST(Render, TheCursorGoesWhereItIsPutAfterAnyPicture) {
    Terminfo ti("tmux-256color");
    ASSERT_TRUE(ti.ok());
    Renderer r(terminalCapsFromTerminfo(true, true));
    EmulatedTerminal vt(ROWS, COLS);
    struct Case {
        int row, col;
    };
    std::string bytes;
    int which = 0;
    for (Case c : {Case{1, 24}, Case{1, 24}, Case{1, 30}, Case{24, 79}, Case{0, 0}, Case{2, 0}}) {
        bytes.clear();
        // A full picture leaves the cursor waiting to wrap after the last cell.
        r.render(textRows(which ^= 1), bytes);
        r.placeCursor(c.row, c.col, bytes);
        vt.feed(bytes);
        EXPECT_EQ(vt.cursor(), std::make_pair(c.row, c.col));
    }
    bytes.clear();
    r.placeCursor(1, 24, bytes);
    r.placeCursor(1, 24, bytes);
    vt.feed(bytes);
    EXPECT_EQ(vt.cursor(), std::make_pair(1, 24));
    std::string again;
    r.placeCursor(1, 24, again);
    EXPECT_EQ(again, "") << "a cursor already in place is not moved";
}

TEST(Render, ForgettingDrawsEveryCellAgainOverWhateverTheTerminalShows) {
    Terminfo ti("tmux-256color");
    ASSERT_TRUE(ti.ok());
    Renderer r(terminalCapsFromTerminfo(true, true));
    EmulatedTerminal vt(ROWS, COLS);
    Canvas text = textRows(0);
    std::string bytes;
    r.render(text, bytes);
    vt.feed(bytes);
    vt.feed("\033[m\033[2J\033[5;5Hjunk");
    r.forget();
    bytes.clear();
    r.render(text, bytes);
    vt.feed(bytes);
    expectShows(vt, text, true, true, "after forget");
}

} // namespace
