#include "viewer/prompt.h"

#include <curses.h>
#include <string>

#include "platform/signals.h"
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

// Draws the prompt into the buffer: the question, any listed matches, then
// the name typed so far at row 1, column 24, with the terminal's cursor after
// it. False when the terminal is too small to show the cursor there (for an
// empty name, too small to show the name at all); the cursor is then hidden.
bool drawPrompt(const std::string& typed, const std::vector<std::string>& matches = {}) {
    clearScreen();
    setColor(7, 0, 1);
    setCursor(1, 2);
    putString("What is the filename?");
    setColor(7, 0, 0);
    std::vector<std::string> listed;
    for (const std::string& m : matches) listed.push_back(cp437ForDisplay(m));
    std::vector<std::string> lines = matchColumns(listed, SCREEN_COLS - 4, SCREEN_ROWS - MATCHES_ROW);
    for (size_t i = 0; i < lines.size(); ++i) {
        setCursor(MATCHES_ROW + int(i), 2);
        putString(lines[i].c_str());
    }
    setColor(7, 0, 1);
    setCursor(NAME_ROW, NAME_COL);
    std::string shown = cp437ForDisplay(typed);
    putString(shown.c_str());
    bool fits = showTextCursorAt(NAME_ROW, NAME_COL + int(shown.size()));
    flushScreen();
    return fits;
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
        drawPrompt(editor.text());
    }
}

} // namespace

// Line input is the one place outside the terminal driver that calls curses:
// it switches the keypad's mode.
std::optional<std::string> promptForName(const std::string& initial) {
    // Keypad mode off puts the terminal's keypad back in numeric mode, so its
    // digits, "." and Enter type plain characters into the name.
    keypad(stdscr, FALSE);

    NameEditor editor(MAX_TYPED_NAME);
    editor.setText(initial);
    Entry entry = readName(editor);

    hideTextCursor();
    keypad(stdscr, TRUE);

    if (stopSignal() || entry == Entry::Cancelled) return std::nullopt;
    // A name that cannot be shown counts as an empty entry.
    return entry == Entry::Entered ? editor.text() : "";
}
