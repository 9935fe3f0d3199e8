#include "screen/terminal.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>

#include "screen/cp437.h"
#include "screen/layout.h"
#include "screen/screen.h"

static_assert(KEY_CODE_LEFT == KEY_LEFT && KEY_CODE_RIGHT == KEY_RIGHT && KEY_CODE_HOME == KEY_HOME &&
              KEY_CODE_END == KEY_END && KEY_CODE_BACKSPACE == KEY_BACKSPACE && KEY_CODE_ENTER == KEY_ENTER &&
              KEY_CODE_RESIZE == KEY_RESIZE && LAST_BUILTIN_KEY == KEY_MAX);
static_assert(KEY_CODE_UP == KEY_UP && KEY_CODE_DOWN == KEY_DOWN && KEY_CODE_PAGE_UP == KEY_PPAGE &&
              KEY_CODE_PAGE_DOWN == KEY_NPAGE && KEY_CODE_SHIFT_LEFT == KEY_SLEFT &&
              KEY_CODE_SHIFT_RIGHT == KEY_SRIGHT);

namespace {

SCREEN* terminalScreen = nullptr;
bool unicodeGlyphs = false;
bool brightColours = false;
// The cells the last present left in stdscr; flushedKnown is false while
// something else may have drawn there since.
Canvas flushedCanvas;
// The picture flushScreen composes, kept to reuse its memory.
Canvas composed;
bool flushedKnown = false;

// curses numbers red 1 and blue 4; PC text mode numbers them the other way.
constexpr short PC_TO_CURSES[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The curses line-drawing character for an ACS glyph.
chtype acsChar(AcsGlyph g) {
    switch (g) {
    case AcsGlyph::HLine: return ACS_HLINE;
    case AcsGlyph::VLine: return ACS_VLINE;
    case AcsGlyph::ULCorner: return ACS_ULCORNER;
    case AcsGlyph::URCorner: return ACS_URCORNER;
    case AcsGlyph::LLCorner: return ACS_LLCORNER;
    case AcsGlyph::LRCorner: return ACS_LRCORNER;
    case AcsGlyph::LTee: return ACS_LTEE;
    case AcsGlyph::RTee: return ACS_RTEE;
    case AcsGlyph::TTee: return ACS_TTEE;
    case AcsGlyph::BTee: return ACS_BTEE;
    case AcsGlyph::Plus: return ACS_PLUS;
    case AcsGlyph::Checkerboard: return ACS_CKBOARD;
    case AcsGlyph::UArrow: return ACS_UARROW;
    case AcsGlyph::DArrow: return ACS_DARROW;
    case AcsGlyph::LArrow: return ACS_LARROW;
    case AcsGlyph::RArrow: return ACS_RARROW;
    case AcsGlyph::Degree: return ACS_DEGREE;
    case AcsGlyph::PlusMinus: return ACS_PLMINUS;
    case AcsGlyph::LessEqual: return ACS_LEQUAL;
    case AcsGlyph::GreaterEqual: return ACS_GEQUAL;
    case AcsGlyph::Pi: return ACS_PI;
    case AcsGlyph::Sterling: return ACS_STERLING;
    case AcsGlyph::Bullet: return ACS_BULLET;
    case AcsGlyph::None: break;
    }
    return '?';
}

// True when the locale's character set can carry the CP437 glyphs.
bool localeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return MB_CUR_MAX > 1 && codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// Defines the 64 pairs of colours 0-7 and, on a terminal with 16 or more
// colours and room for the pairs, the 64 bright pairs above them.
void defineColourPairs() {
    for (short f = 0; f < 8; ++f)
        for (short b = 0; b < 8; ++b) {
            if (f == 7 && b == 0) continue; // white on black is pair 0, never redefined
            init_pair(colorPairFor(f, b), PC_TO_CURSES[f], PC_TO_CURSES[b]);
        }
    // Many terminals draw bold without brightening its colour, so where the
    // bright colours 8-15 exist they carry the bright flag instead.
    brightColours = COLORS >= 16 && COLOR_PAIRS >= BRIGHT_PAIR_BASE + 64;
    if (!brightColours) return;
    for (short f = 0; f < 8; ++f)
        for (short b = 0; b < 8; ++b)
            init_pair(brightPairFor(f, b), short(PC_TO_CURSES[f] + 8), PC_TO_CURSES[b]);
}

// The curses attribute and pair that show colours fg/bg/bright.
struct Look {
    attr_t attr;
    short pair;
};
Look lookFor(uint16_t fg, uint16_t bg, uint8_t bright) {
    if (!bright) return {A_NORMAL, colorPairFor(fg, bg)};
    if (brightColours) return {A_NORMAL, brightPairFor(fg, bg)};
    return {A_BOLD, colorPairFor(fg, bg)};
}

// Adds byte `ch` at the curses cursor as exactly one cell.
void addGlyph(uint8_t ch, attr_t attr, short pair) {
    if (unicodeGlyphs) {
        wchar_t wc[2] = {wchar_t(cp437ToUnicode(ch)), L'\0'};
        cchar_t cc;
        setcchar(&cc, wc, attr, pair, nullptr);
        wadd_wch(stdscr, &cc);
        return;
    }
    AsciiFallback f = cp437Fallback(ch);
    chtype glyph = f.acs != AcsGlyph::None ? acsChar(f.acs) : chtype(uint8_t(f.ascii));
    waddch(stdscr, glyph | attr | (f.reverse ? A_REVERSE : 0) | COLOR_PAIR(pair));
}

} // namespace

void initScreen(FILE* out, FILE* in, const char* term) {
    setlocale(LC_ALL, "");
    unicodeGlyphs = localeIsUtf8();
    terminalScreen = newterm(term, out, in);
    if (!terminalScreen) {
        if (!term) term = std::getenv("TERM");
        std::fprintf(stderr, "cellcine: cannot start the terminal (TERM=%s)\n", term ? term : "unset");
        std::exit(1);
    }
    set_term(terminalScreen);
    forgetFlushedScreen();
    start_color();
    setClip(0, SCREEN_COLS - 1, 0, SCREEN_ROWS - 1);
    defineColourPairs();
    curs_set(0);
    cbreak();
    noecho();
    nodelay(stdscr, TRUE);
    keypad(stdscr, TRUE);
    startKeyInput(fileno(in));
    // Glyphs are added as Unicode cells, so nothing is ever translated on
    // output: the effect the viewer wants from raw output.
}

void endScreen() {
    if (terminalScreen && !isendwin()) endwin();
}

short colorPairFor(uint16_t fg, uint16_t bg) {
    fg &= 7;
    bg &= 7;
    if (fg == 7 && bg == 0) return 0;
    if (fg == 0 && bg == 0) return 56;
    return short(fg * 8 + bg);
}

short brightPairFor(uint16_t fg, uint16_t bg) { return short(BRIGHT_PAIR_BASE + (fg & 7) * 8 + (bg & 7)); }

bool brightColoursInUse() { return brightColours; }

void applyAttribute(uint16_t fg, uint16_t bg, uint8_t bright) {
    Look look = lookFor(fg, bg, bright);
    wattrset(stdscr, COLOR_PAIR(look.pair) | look.attr);
}

void presentCanvas(const Canvas& canvas) {
    // Cells that hold what the last present gave them need not be given it
    // again: an idle viewer redraws an unchanged screen ten times a second.
    bool allKnown = flushedKnown && flushedCanvas.rows == canvas.rows && flushedCanvas.cols == canvas.cols;
    if (!allKnown) flushedCanvas.reset(canvas.rows, canvas.cols);
    flushedKnown = true;
    for (int row = 0; row < canvas.rows; ++row)
        for (int col = 0; col < canvas.cols; ++col) {
            const Cell& cell = canvas.at(row, col);
            if (allKnown && cell == flushedCanvas.at(row, col)) continue;
            // A canvas larger than curses thinks the terminal is: the move
            // fails, and adding the glyph anyway would write it wherever the
            // cursor last was.
            if (wmove(stdscr, row, col) == ERR) {
                flushedKnown = false;
                continue;
            }
            Look look = lookFor(cell.fg, cell.bg, cell.bright);
            wattrset(stdscr, COLOR_PAIR(look.pair) | look.attr);
            addGlyph(cell.ch, look.attr, look.pair);
            flushedCanvas.at(row, col) = cell;
        }
    wrefresh(stdscr);
}

void flushScreen() {
    composeScreen(screenCells, LINES, COLS, composed);
    presentCanvas(composed);
}

int terminalRows() { return LINES; }

int terminalCols() { return COLS; }

void forgetFlushedScreen() { flushedKnown = false; }
