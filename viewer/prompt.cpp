#include "viewer/prompt.h"

#include <curses.h>

#include "movie/movie.h"
#include "platform/signals.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/name.h"
#include "viewer/view.h"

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
    if (wmove(stdscr, 1, 24) == ERR || wgetnstr(stdscr, typed, int(MAX_TYPED_NAME)) == ERR) typed[0] = '\0';

    setNoDelay(true);
    curs_set(0);
    noecho();
    keypad(stdscr, TRUE);

    if (stopSignal()) return;
    movie.load(completeMovieName(typed).c_str());
    currentFrame = 0;
}
