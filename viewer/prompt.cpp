#include "viewer/prompt.h"

#include <cstring>
#include <curses.h>

#include "movie/movie.h"
#include "platform/signals.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/name.h"
#include "viewer/view.h"

namespace {

constexpr int NAME_ROW = 1;
constexpr int NAME_COL = 24;

// Reads the name typed at row 1, column 24 into `typed` (NAME_BUFFER_BYTES
// bytes, zeroed), at most MAX_TYPED_NAME characters. False when the cursor
// cannot be placed there or the read fails, which counts as an empty entry.
bool readTypedName(char* typed) {
    size_t len = 0;
    for (;;) {
        if (wmove(stdscr, NAME_ROW, NAME_COL + int(len)) == ERR) return false;
        int result = wgetnstr(stdscr, typed + len, int(MAX_TYPED_NAME - len));
        // A terminal resize ends curses' line read early, returning what was
        // typed so far; the read carries on after it rather than loading a
        // half-typed name (the text before the resize can no longer be erased).
        // A full buffer ends the entry: curses gives no sure meaning to a bound of 0.
        if (result != KEY_RESIZE) return result != ERR;
        len = strnlen(typed, MAX_TYPED_NAME);
        if (len == MAX_TYPED_NAME) return true;
    }
}

} // namespace

// Line input is the one place outside the terminal driver that drives curses
// directly: it needs echo, a visible cursor and curses' own line editing.
void promptAndLoad() {
    clearScreen();
    setColor(7, 0, 1);
    setCursor(1, 2);
    putString("What is the filename?");
    flushScreen();

    // Keypad mode off puts the terminal's keypad back in numeric mode, so its
    // digits, "." and Enter type plain characters into the name. No-delay off,
    // or line input would return at once with nothing.
    keypad(stdscr, FALSE);
    applyAttribute(7, 0, 1);
    echo();
    curs_set(1);
    setNoDelay(false);

    char typed[NAME_BUFFER_BYTES] = {};
    if (!readTypedName(typed)) typed[0] = '\0';

    setNoDelay(true);
    curs_set(0);
    noecho();
    keypad(stdscr, TRUE);

    if (stopSignal()) return;
    movie.load(completeMovieName(typed).c_str());
    currentFrame = 0;
}
