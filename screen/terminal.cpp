#include "screen/terminal.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>

#include "screen/cp437.h"
#include "screen/screen.h"

namespace {

SCREEN* terminalScreen = nullptr;
bool unicodeGlyphs = false;

// curses numbers red 1 and blue 4; PC text mode numbers them the other way.
constexpr short PC_TO_CURSES[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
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
    start_color();
    setClip(0, SCREEN_COLS - 1, 0, SCREEN_ROWS - 1);
    for (short f = 0; f < 8; ++f)
        for (short b = 0; b < 8; ++b) {
            if (f == 7 && b == 0) continue; // white on black is pair 0, never redefined
            init_pair(colorPairFor(f, b), PC_TO_CURSES[f], PC_TO_CURSES[b]);
        }
    curs_set(0);
    cbreak();
    noecho();
    nodelay(stdscr, TRUE);
    keypad(stdscr, TRUE);
    // ncurses holds a lone ESC back for a second by default, waiting for the
    // rest of an escape sequence.
    set_escdelay(25);
    defineKeypadKeys();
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

void applyAttribute(uint16_t fg, uint16_t bg, uint8_t bright) {
    wattrset(stdscr, COLOR_PAIR(colorPairFor(fg, bg)) | (bright ? A_BOLD : 0));
}

void flushScreen() {
    for (int col = 0; col < SCREEN_COLS; ++col)
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            // On a terminal smaller than 80 x 25 the move fails; adding the
            // glyph anyway would write it wherever the cursor last was.
            if (wmove(stdscr, row, col) == ERR) continue;
            const Cell& cell = screenCells.at(row, col);
            applyAttribute(cell.fg, cell.bg, cell.bright);
            addGlyph(cell.ch, cell.bright ? A_BOLD : A_NORMAL, colorPairFor(cell.fg, cell.bg));
        }
    wrefresh(stdscr);
}
