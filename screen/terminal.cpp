#include "screen/terminal.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/safe_text.h"
#include "platform/signals.h"
#include "screen/cp437.h"
#include "screen/layout.h"
#include "screen/render.h"
#include "screen/screen.h"

static_assert(KEY_INPUT_RESIZE == KEY_RESIZE);

namespace {

SCREEN* terminalScreen = nullptr;
bool unicodeGlyphs = false;
bool brightColours = false;
// Draws the pictures: curses' own windows are never refreshed after start-up.
std::optional<Renderer> renderer;
int outputFd = -1;
// The bytes of one present, kept to reuse their memory.
std::string pending;
// The picture flushScreen composes, kept to reuse its memory.
Canvas composed;
// Where the visible cursor stands after each present (buffer cells); hidden
// when textCursorShown is false. cursorVisible is what curses last set.
bool textCursorShown = false;
bool cursorVisible = false;
int textCursorRow = 0, textCursorCol = 0;

// curses numbers red 1 and blue 4; PC text mode numbers them the other way.
constexpr short PC_TO_CURSES[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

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

// Writes all of `bytes` to the terminal in one write where the terminal
// takes it whole; a signal or a partial write only continues it.
void writeAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(outputFd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The terminal has gone or refuses output: what it shows is unknown.
            if (renderer) renderer->forget();
            return;
        }
        done += size_t(n);
    }
}

// terminfo string capability `name` as bytes to write without curses: ""
// when the terminal lacks it, its padding marks ($<ms>) left out.
std::string unpaddedCap(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (!s || s == reinterpret_cast<char*>(-1)) return "";
    std::string out;
    for (const char* p = s; *p; ++p) {
        const char* end = p[0] == '$' && p[1] == '<' ? std::strchr(p, '>') : nullptr;
        if (end) {
            p = end;
            continue;
        }
        out += *p;
    }
    return out;
}

// The bytes that put the terminal's output back as endwin does, for a fatal
// signal to write: the attributes, the editor's mouse reports, the cursor,
// the keypad and the main screen.
std::string terminalResetBytes() {
    std::string bytes;
    if (renderer) renderer->resetAttributes(bytes);
    bytes += MOUSE_REPORTS_OFF;
    bytes += unpaddedCap("cnorm");
    bytes += unpaddedCap("rmkx");
    bytes += unpaddedCap("rmcup");
    return bytes;
}

} // namespace

void initScreen(FILE* out, FILE* in, const char* term) {
    setlocale(LC_ALL, "");
    unicodeGlyphs = localeIsUtf8();
    // The terminal's modes before curses changes them, for a fatal signal to put back.
    termios shellModes{};
    int modesFd = fileno(out);
    bool modesKnown = tcgetattr(modesFd, &shellModes) == 0;
    if (!modesKnown) modesKnown = tcgetattr(modesFd = fileno(in), &shellModes) == 0;
    terminalScreen = newterm(term, out, in);
    if (!terminalScreen) {
        if (!term) term = std::getenv("TERM");
        std::fprintf(stderr, "cellcine: cannot start the terminal (TERM=%s)\n",
                     term ? safeText(term).c_str() : "unset");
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
    // curses clears the terminal at its first refresh; from then on its
    // windows stay untouched, so it never refreshes over our pictures.
    wrefresh(stdscr);
    outputFd = fileno(out);
    renderer.emplace(terminalCapsFromTerminfo(unicodeGlyphs, brightColours));
    textCursorShown = cursorVisible = false;
    startKeyInput(fileno(in));
    if (modesKnown) armTerminalRestore(modesFd, terminalResetBytes(), shellModes);
    // Glyphs go out as UTF-8 (or ASCII and line drawing) bytes of our own,
    // so nothing is ever translated on output: the effect the viewer wants
    // from raw output.
}

void endScreen() {
    if (!terminalScreen || isendwin()) return;
    disarmTerminalRestore();
    // curses believes the terminal still has the attributes it last set.
    if (renderer) {
        pending.clear();
        renderer->resetAttributes(pending);
        writeAll(pending);
    }
    endwin();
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
    if (!bright) {
        wattrset(stdscr, COLOR_PAIR(colorPairFor(fg, bg)));
        return;
    }
    if (brightColours) {
        wattrset(stdscr, COLOR_PAIR(brightPairFor(fg, bg)));
        return;
    }
    wattrset(stdscr, COLOR_PAIR(colorPairFor(fg, bg)) | A_BOLD);
}

void presentCanvas(const Canvas& canvas) {
    if (!renderer) return;
    if (takeResume()) renderer->forget();
    pending.clear();
    renderer->render(canvas, pending);
    if (textCursorShown) {
        int row = textCursorRow, col = textCursorCol;
        if (terminalPositionOf(canvas.rows, canvas.cols, row, col)) renderer->placeCursor(row, col, pending);
    }
    if (!pending.empty()) writeAll(pending);
    // Shown only once it stands in its place.
    if (textCursorShown != cursorVisible) curs_set(textCursorShown ? 1 : 0);
    cursorVisible = textCursorShown;
}

bool showTextCursorAt(int row, int col) {
    int termRow = row, termCol = col;
    bool onTerminal = terminalPositionOf(LINES, COLS, termRow, termCol);
    textCursorShown = onTerminal;
    textCursorRow = row;
    textCursorCol = col;
    return onTerminal;
}

void hideTextCursor() {
    if (cursorVisible) curs_set(0);
    textCursorShown = cursorVisible = false;
}

void flushScreen() {
    composeScreen(screenCells, LINES, COLS, composed);
    presentCanvas(composed);
}

int terminalRows() { return LINES; }

int terminalCols() { return COLS; }

void forgetFlushedScreen() {
    if (renderer) renderer->forget();
}
