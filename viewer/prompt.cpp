#include "viewer/prompt.h"

#include <curses.h>
#include <string>

#include "movie/movie.h"
#include "platform/signals.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/name.h"
#include "viewer/name_editor.h"
#include "viewer/view.h"

namespace {

constexpr int NAME_ROW = 1;
constexpr int NAME_COL = 24;

// Moves the curses cursor to where the terminal shows buffer cell (row 1,
// column 24); false when it does not show it.
bool moveToName() {
    int row = NAME_ROW, col = NAME_COL;
    return terminalPositionOf(LINES, COLS, row, col) && wmove(stdscr, row, col) != ERR;
}

// Draws the prompt: the question through the screen buffer, then the name
// typed so far at row 1, column 24, with the cursor after it. False when the
// terminal is too small to show the name there.
bool drawPrompt(const std::string& typed) {
    // The name is drawn into stdscr directly, not through the buffer.
    forgetFlushedScreen();
    clearScreen();
    setColor(7, 0, 1);
    setCursor(1, 2);
    putString("What is the filename?");
    flushScreen();
    if (!moveToName()) return false;
    applyAttribute(7, 0, 1);
    waddstr(stdscr, typed.c_str());
    wclrtoeol(stdscr);
    wrefresh(stdscr);
    return true;
}

enum class Entry { Entered, Cancelled, Unreadable };

// Reads the name key by key into `editor`, echoing it. Unreadable when the
// name cannot be shown at row 1, column 24 (a terminal too small), or when a
// signal or a hang-up ends the read.
Entry readName(NameEditor& editor) {
    if (!drawPrompt(editor.text())) return Entry::Unreadable;
    for (;;) {
        TypedKey key = waitTypedKey();
        if (key.code == NO_KEY) return Entry::Unreadable;
        // After a resize the whole prompt is drawn again at the new size.
        if (key.code == KEY_CODE_RESIZE) {
            drawPrompt(editor.text());
            continue;
        }
        switch (editor.apply(key, erasechar(), killchar())) {
        case NameEditor::Outcome::Entered: return Entry::Entered;
        case NameEditor::Outcome::Cancelled: return Entry::Cancelled;
        case NameEditor::Outcome::Editing: break;
        }
        if (!moveToName()) continue;
        waddstr(stdscr, editor.text().c_str());
        wclrtoeol(stdscr);
        wrefresh(stdscr);
    }
}

} // namespace

// Line input is the one place outside the terminal driver that drives curses
// directly: it shows the typed name and a visible cursor at row 1, column 24.
void promptAndLoad() {
    // Keypad mode off puts the terminal's keypad back in numeric mode, so its
    // digits, "." and Enter type plain characters into the name.
    keypad(stdscr, FALSE);
    curs_set(1);

    NameEditor editor(MAX_TYPED_NAME);
    Entry entry = readName(editor);

    curs_set(0);
    keypad(stdscr, TRUE);
    forgetFlushedScreen();

    if (stopSignal() || entry == Entry::Cancelled) return;
    // A name that cannot be shown counts as an empty entry.
    std::string name = completeMovieName(entry == Entry::Entered ? editor.text() : "");
    std::string why;
    currentFrame = 0;
    if (!movie.load(name.c_str(), &why)) statusMessage = failedLoadMessage(cp437ForDisplay(name), why);
}
