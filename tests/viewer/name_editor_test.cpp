// Editing the name at the load prompt key by key: typing, Backspace, Ctrl-U,
// Enter, ESC, and keys that must not reach the name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/terminal.h"
#include "viewer/name.h"
#include "viewer/name_editor.h"

namespace {

// A key press as the terminal driver reads it.
TypedKey ascii(char c) { return {uint8_t(c), std::string(1, c)}; }

struct Entry {
    NameEditor::Outcome outcome;
    std::string text;
};

// Feeds `keys` until the entry ends; erase key DEL, kill key Ctrl-U.
Entry edit(const std::vector<TypedKey>& keys, size_t maxBytes = MAX_TYPED_NAME) {
    NameEditor editor(maxBytes);
    for (const TypedKey& k : keys) {
        NameEditor::Outcome o = editor.apply(k, 127, 21);
        if (o != NameEditor::Outcome::Editing) return {o, editor.text()};
    }
    return {NameEditor::Outcome::Editing, editor.text()};
}

// The keys that type the ASCII text `s`.
std::vector<TypedKey> typed(const std::string& s) {
    std::vector<TypedKey> keys;
    for (char c : s) keys.push_back(ascii(c));
    return keys;
}

// `a` followed by `b`.
std::vector<TypedKey> operator+(std::vector<TypedKey> a, const std::vector<TypedKey>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using O = NameEditor::Outcome;
const TypedKey ENTER = ascii('\n');
const TypedKey ESC = ascii('\x1b');
const TypedKey E_ACUTE{0x82, "\xc3\xa9"};
const TypedKey EURO{IGNORED_KEY, "\xe2\x82\xac"};

TEST(NameEditor, EditsTheLineAndEndsOnEnterOrEsc) {
    struct Case {
        const char* what;
        std::vector<TypedKey> keys;
        Entry want;
    };
    const Case cases[] = {
        {"Enter at once", {ENTER}, {O::Entered, ""}},
        {"a name", typed("clip") + std::vector{ENTER}, {O::Entered, "clip"}},
        {"CR ends it too", typed("ab") + typed("\r"), {O::Entered, "ab"}},
        {"keypad Enter", typed("ab") + std::vector{TypedKey{KEY_CODE_ENTER, ""}}, {O::Entered, "ab"}},
        {"ESC cancels", typed("clip") + std::vector{ESC}, {O::Cancelled, "clip"}},
        {"ESC on an empty line", {ESC}, {O::Cancelled, ""}},
        {"DEL erases", typed("clipx\x7f") + std::vector{ENTER}, {O::Entered, "clip"}},
        {"Ctrl-H and KEY_BACKSPACE erase",
         typed("abc\b") + std::vector{TypedKey{KEY_CODE_BACKSPACE, ""}, ENTER},
         {O::Entered, "a"}},
        {"erase on an empty line", typed("\x7f\x7fz") + std::vector{ENTER}, {O::Entered, "z"}},
        {"Ctrl-U empties the line", typed("old\x15new") + std::vector{ENTER}, {O::Entered, "new"}},
        {"a typed character is kept in its own bytes",
         typed("caf") + std::vector{E_ACUTE, EURO, ENTER},
         {O::Entered, "caf\xc3\xa9\xe2\x82\xac"}},
        {"erase takes a whole character",
         typed("a") + std::vector{EURO, ascii('\x7f'), ENTER},
         {O::Entered, "a"}},
        {"chords, stray bytes, function keys and controls type nothing",
         typed("a") + std::vector{TypedKey{IGNORED_KEY, ""}, TypedKey{0xE0, ""}, TypedKey{KEY_CODE_LEFT, ""},
                                  ascii('\t'), ascii('\x13'), ENTER},
         {O::Entered, "a"}},
    };
    for (const Case& c : cases) {
        Entry got = edit(c.keys);
        EXPECT_EQ(got.outcome, c.want.outcome) << c.what;
        EXPECT_EQ(got.text, c.want.text) << c.what;
    }
}

TEST(NameEditor, StopsAtTheByteLimitWithoutSplittingACharacter) {
    Entry full = edit(typed(std::string(MAX_TYPED_NAME + 5, 'n')) + std::vector{ENTER});
    EXPECT_EQ(full.text, std::string(MAX_TYPED_NAME, 'n'));
    // Two bytes free: é fits, then € (three bytes) does not, then "x" does.
    Entry mixed = edit(typed("abc") + std::vector{E_ACUTE, EURO} + typed("x") + std::vector{ENTER}, 6);
    EXPECT_EQ(mixed.text, "abc\xc3\xa9x");
}

TEST(NameEditor, TheTerminalsOwnEraseAndKillKeysWork) {
    NameEditor editor(MAX_TYPED_NAME);
    for (char c : std::string("abc")) editor.apply(ascii(c), 'X' - 64, 'Y' - 64);
    editor.apply(ascii('X' - 64), 'X' - 64, 'Y' - 64);
    EXPECT_EQ(editor.text(), "ab");
    editor.apply(ascii('Y' - 64), 'X' - 64, 'Y' - 64);
    EXPECT_EQ(editor.text(), "");
}

TEST(NameEditor, CompletedTextReplacesTheLineWhenItFitsAndErasesByCharacter) {
    NameEditor editor(6);
    EXPECT_FALSE(editor.setText("toolong"));
    EXPECT_TRUE(editor.setText("a\xc3\xa9/"));
    EXPECT_EQ(editor.text(), "a\xc3\xa9/");
    editor.apply(ascii(127), 0, 0);
    editor.apply(ascii(127), 0, 0);
    EXPECT_EQ(editor.text(), "a");
}

} // namespace
