#include "viewer/prompt.h"

#include <curses.h>
#include <string>

#include "platform/signals.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/completion.h"
#include "viewer/name.h"
#include "viewer/name_editor.h"
#include "viewer/view.h"

namespace {

constexpr int NAME_ROW = 1;
constexpr int NAME_COL = 24;
constexpr int MATCHES_ROW = 3;
constexpr int TAB = 9;

// Moves the curses cursor to where the terminal shows buffer cell (row 1,
// column 24); false when it does not show it.
bool moveToName() {
    int row = NAME_ROW, col = NAME_COL;
    return terminalPositionOf(LINES, COLS, row, col) && wmove(stdscr, row, col) != ERR;
}

// Draws the prompt: the question and any listed matches through the screen
// buffer, then the name typed so far at row 1, column 24, with the cursor
// after it. False when the terminal is too small to show the name there.
bool drawPrompt(const std::string& typed, const std::vector<std::string>& matches = {}) {
    // The name is drawn into stdscr directly, not through the buffer.
    forgetFlushedScreen();
    clearScreen();
    setColor(7, 0, 1);
    setCursor(1, 2);
    putString("What is the filename?");
    setColor(7, 0, 0);
    std::vector<std::string> shown;
    for (const std::string& m : matches) shown.push_back(cp437ForDisplay(m));
    std::vector<std::string> lines = matchColumns(shown, SCREEN_COLS - 4, SCREEN_ROWS - MATCHES_ROW);
    for (size_t i = 0; i < lines.size(); ++i) {
        setCursor(MATCHES_ROW + int(i), 2);
        putString(lines[i].c_str());
    }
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
    bool tabbed = false; // the key before was a Tab
    for (;;) {
        TypedKey key = waitTypedKey();
        if (key.code == NO_KEY) return Entry::Unreadable;
        // After a resize the whole prompt is drawn again at the new size.
        if (key.code == KEY_CODE_RESIZE) {
            drawPrompt(editor.text());
            continue;
        }
        if (key.code == TAB) {
            Completion c = completeName(editor.text(), listFolder);
            bool grew = c.text != editor.text() && editor.setText(c.text);
            // A second Tab lists the matches below the question.
            drawPrompt(editor.text(),
                       tabbed && !grew && c.matches.size() > 1 ? c.matches : std::vector<std::string>{});
            tabbed = true;
            continue;
        }
        tabbed = false;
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
std::optional<std::string> promptForName() {
    // Keypad mode off puts the terminal's keypad back in numeric mode, so its
    // digits, "." and Enter type plain characters into the name.
    keypad(stdscr, FALSE);
    curs_set(1);

    NameEditor editor(MAX_TYPED_NAME);
    Entry entry = readName(editor);

    curs_set(0);
    keypad(stdscr, TRUE);
    forgetFlushedScreen();

    if (stopSignal() || entry == Entry::Cancelled) return std::nullopt;
    // A name that cannot be shown counts as an empty entry.
    return entry == Entry::Entered ? editor.text() : "";
}
