#include "viewer/prompt.h"

#include <cstring>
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
// The longest text "/" takes.
constexpr size_t MAX_FIND_BYTES = 200;
constexpr const char* FIND_QUESTION = "Find: ";

// The glyph that marks a field scrolled to show its end.
constexpr char SCROLLED_MARK = '\x11';

// `shown` (CP437) in `room` columns: whole when it fits, else its end, where
// typing goes, after the scrolled mark.
std::string fieldView(const std::string& shown, size_t room) {
    if (shown.size() <= room) return shown;
    if (room == 0) return "";
    return SCROLLED_MARK + shown.substr(shown.size() - (room - 1));
}

// Draws the prompt into the buffer: the question, any listed matches or a
// note on the row below, then the name typed so far at row 1, column 24,
// scrolled to keep its end and the terminal's cursor after it on the row; on
// a terminal too small to show that cell the cursor is hidden.
void drawPrompt(const std::string& typed, const std::vector<std::string>& matches = {},
                const std::string& note = "") {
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
    if (lines.empty() && !note.empty()) {
        setCursor(MATCHES_ROW, 2);
        putString(note.c_str());
    }
    setColor(7, 0, 1);
    setCursor(NAME_ROW, NAME_COL);
    std::string shown = fieldView(cp437ForDisplay(typed), SCREEN_COLS - NAME_COL - 1);
    putString(shown.c_str());
    showTextCursorAt(NAME_ROW, NAME_COL + int(shown.size()));
    flushScreen();
}

enum class Entry { Entered, Cancelled, Unreadable };

// Reads the name key by key into `editor`, echoing it as far as the terminal
// shows it (at any size, even one too small to show it at all). Unreadable
// when a signal or a hang-up ends the read.
Entry readName(NameEditor& editor) {
    drawPrompt(editor.text());
    bool tabbed = false; // the key before was a Tab
    for (;;) {
        Key key = waitKeyOrResize();
        if (key.code == KeyCode::None) return Entry::Unreadable;
        // After a resize the whole prompt is drawn again at the new size.
        if (key.code == KeyCode::Resize) {
            drawPrompt(editor.text());
            continue;
        }
        if (key.is(KeyCode::Tab)) {
            Completion c = completeName(editor.text(), listFolder, homeFolder());
            std::string note = completionNote(c, editor.text());
            bool grew = c.text != editor.text() && editor.setText(c.text);
            if (c.text != editor.text() && !grew) note = "name too long";
            // A second Tab lists the matches below the question.
            drawPrompt(editor.text(),
                       tabbed && !grew && c.matches.size() > 1 ? c.matches : std::vector<std::string>{},
                       note);
            tabbed = true;
            continue;
        }
        tabbed = false;
        switch (editor.apply(key, eraseCharacter(), killCharacter())) {
        case NameEditor::Outcome::Entered: return Entry::Entered;
        case NameEditor::Outcome::Cancelled: return Entry::Cancelled;
        case NameEditor::Outcome::Editing: break;
        }
        drawPrompt(editor.text());
    }
}

} // namespace

std::optional<std::string> promptForName(const std::string& initial) {
    // The status line's row above the screen stays, blank, so nothing moves.
    if (hasLineAbove()) setLineAbove(SideLine{});

    NameEditor editor(MAX_TYPED_NAME);
    editor.setText(initial);
    Entry entry = readName(editor);

    hideTextCursor();

    if (stopSignal() || entry != Entry::Entered) return std::nullopt;
    return editor.text();
}

std::optional<std::string> promptForFind() {
    Cell saved[SCREEN_COLS];
    for (int col = 0; col < SCREEN_COLS; ++col) saved[col] = screenCells.at(0, col);
    NameEditor editor(MAX_FIND_BYTES);
    bool entered = false;
    for (;;) {
        std::string shown =
            fieldView(cp437ForDisplay(editor.text()), SCREEN_COLS - 1 - std::strlen(FIND_QUESTION));
        setColor(7, 0, 1);
        setCursor(0, 0);
        putString(std::string(SCREEN_COLS, ' ').c_str());
        setCursor(0, 0);
        putString(FIND_QUESTION);
        putString(shown.c_str());
        showTextCursorAt(0, int(std::strlen(FIND_QUESTION) + shown.size()));
        flushScreen();
        Key key = waitKeyOrResize();
        if (key.code == KeyCode::None) break;
        if (key.code == KeyCode::Resize) continue;
        NameEditor::Outcome outcome = editor.apply(key, eraseCharacter(), killCharacter());
        if (outcome == NameEditor::Outcome::Cancelled) break;
        if (outcome == NameEditor::Outcome::Entered) {
            entered = true;
            break;
        }
    }
    hideTextCursor();
    for (int col = 0; col < SCREEN_COLS; ++col) screenCells.at(0, col) = saved[col];
    if (stopSignal() || !entered) return std::nullopt;
    return editor.text();
}
