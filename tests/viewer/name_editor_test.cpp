// Editing the name at the load prompt key by key: typing, Backspace, Ctrl-U,
// Enter, ESC, and keys that must not reach the name.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "screen/key.h"
#include "viewer/name.h"
#include "viewer/name_editor.h"

namespace {

// The one key the terminal's `bytes` decode as, in a UTF-8 locale.
Key key(const std::string& bytes) {
    // Reads the current LC_CTYPE locale (a null argument only queries it) and copies it into a
    // string, since the next setlocale call may overwrite the returned text. A null result falls
    // back to "C" so the restore below always has a name.
    const char* was = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = was ? was : "C";
    // C.UTF-8 makes the decoder treat a multibyte sequence such as the two bytes of é as one
    // character key; the caller's locale comes back afterwards.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    size_t pos = 0;
    // The reader hands out the bytes one per call as unsigned values, so 0xC3 stays 195 rather
    // than going negative. Once they run out it answers KEY_NO_INPUT, so a lone ESC or a cut
    // sequence ends instead of waiting.
    KeyDecoder decoder([&](int) { return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : KEY_NO_INPUT; },
                       0);
    // Only the first key is read; any bytes after it are never decoded.
    Key k = decoder.read(0);
    std::setlocale(LC_CTYPE, saved.c_str());
    return k;
}

Key ascii(char c) { return key(std::string(1, c)); }

// The outcome and text at the moment the entry ended, or after the last key if it never ended.
struct Entry {
    NameEditor::Outcome outcome;
    std::string text;
};

// Feeds `keys` until the entry ends; erase key DEL, kill key Ctrl-U.
Entry edit(const std::vector<Key>& keys, size_t maxBytes = MAX_TYPED_NAME) {
    NameEditor editor(maxBytes);
    for (const Key& k : keys) {
        // 127 is DEL and 21 is Ctrl-U ('U' is 85, less 64), the keys named in the comment on edit.
        NameEditor::Outcome o = editor.apply(k, 127, 21);
        // Returns at the first key that ends the entry, so keys after Enter or ESC are never
        // applied.
        if (o != NameEditor::Outcome::Editing) return {o, editor.text()};
    }
    return {NameEditor::Outcome::Editing, editor.text()};
}

// The keys that type the ASCII text `s`.
std::vector<Key> typed(const std::string& s) {
    std::vector<Key> keys;
    for (char c : s) keys.push_back(ascii(c));
    return keys;
}

// `a` followed by `b`.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using O = NameEditor::Outcome;
const Key ENTER = ascii('\n');
const Key ESC = ascii('\x1b');
const Key E_ACUTE = key("\xc3\xa9");
const Key EURO = key("\xe2\x82\xac");

TEST(NameEditor, EditsTheLineAndEndsOnEnterOrEsc) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        Entry want;
    };
    // Example: "Ctrl-H and DEL erase" types abc, then Ctrl-H removes c and DEL removes b, leaving
    // "a".
    const Case cases[] = {
        {"Enter at once", {ENTER}, {O::Entered, ""}},
        {"a name", typed("clip") + std::vector{ENTER}, {O::Entered, "clip"}},
        {"CR ends it too", typed("ab") + typed("\r"), {O::Entered, "ab"}},
        {"keypad Enter", typed("ab") + std::vector{key("\x1bOM")}, {O::Entered, "ab"}},
        {"ESC cancels", typed("clip") + std::vector{ESC}, {O::Cancelled, "clip"}},
        {"ESC on an empty line", {ESC}, {O::Cancelled, ""}},
        {"DEL erases", typed("clipx\x7f") + std::vector{ENTER}, {O::Entered, "clip"}},
        {"Ctrl-H and DEL erase", typed("abc\b") + std::vector{key("\x7f"), ENTER}, {O::Entered, "a"}},
        {"erase on an empty line", typed("\x7f\x7fz") + std::vector{ENTER}, {O::Entered, "z"}},
        {"Ctrl-U empties the line", typed("old\x15new") + std::vector{ENTER}, {O::Entered, "new"}},
        {"a typed character is kept in its own bytes",
         typed("caf") + std::vector{E_ACUTE, EURO, ENTER},
         {O::Entered, "caf\xc3\xa9\xe2\x82\xac"}},
        {"erase takes a whole character",
         typed("a") + std::vector{EURO, ascii('\x7f'), ENTER},
         {O::Entered, "a"}},
        {"chords, stray bytes, function keys and controls type nothing",
         typed("a") +
             std::vector{key("\x1bx"), key("\xe0"), key("\x1b[D"), ascii('\t'), ascii('\x13'), ENTER},
         {O::Entered, "a"}},
    };
    // Every case gets a fresh editor from edit, so no text carries over between cases.
    for (const Case& c : cases) {
        Entry got = edit(c.keys);
        EXPECT_EQ(got.outcome, c.want.outcome) << c.what;
        EXPECT_EQ(got.text, c.want.text) << c.what;
    }
}

TEST(NameEditor, StopsAtTheByteLimitWithoutSplittingACharacter) {
    // Five more bytes than the limit are typed; the five over it are dropped, not the earliest
    // ones.
    Entry full = edit(typed(std::string(MAX_TYPED_NAME + 5, 'n')) + std::vector{ENTER});
    EXPECT_EQ(full.text, std::string(MAX_TYPED_NAME, 'n'));
    // Two bytes free: é fits, then € (three bytes) does not, then "x" does.
    Entry mixed = edit(typed("abc") + std::vector{E_ACUTE, EURO} + typed("x") + std::vector{ENTER}, 6);
    // Limit 6: "abc" uses 3, é brings it to 5, € needs 3 of the 1 left and is dropped whole, "x"
    // fills the sixth byte.
    EXPECT_EQ(mixed.text, "abc\xc3\xa9x");
}

TEST(NameEditor, TheTerminalsOwnEraseAndKillKeysWork) {
    NameEditor editor(MAX_TYPED_NAME);
    // 'X' - 64 is 24 (Ctrl-X) as the erase key and 'Y' - 64 is 25 (Ctrl-Y) as the kill key: the
    // keys come from the arguments, not only DEL and Ctrl-U.
    for (char c : std::string("abc")) editor.apply(ascii(c), 'X' - 64, 'Y' - 64);
    editor.apply(ascii('X' - 64), 'X' - 64, 'Y' - 64);
    EXPECT_EQ(editor.text(), "ab");
    editor.apply(ascii('Y' - 64), 'X' - 64, 'Y' - 64);
    EXPECT_EQ(editor.text(), "");
}

TEST(NameEditor, CompletedTextReplacesTheLineWhenItFitsAndErasesByCharacter) {
    NameEditor editor(6);
    // "toolong" is 7 bytes against a limit of 6, so it is refused; the next text is 4 bytes and
    // fits.
    EXPECT_FALSE(editor.setText("toolong"));
    EXPECT_TRUE(editor.setText("a\xc3\xa9/"));
    EXPECT_EQ(editor.text(), "a\xc3\xa9/");
    // With 0 given for both terminal keys, DEL still erases. The first press removes '/', the
    // second removes the two-byte é whole, leaving "a".
    editor.apply(ascii(127), 0, 0);
    editor.apply(ascii(127), 0, 0);
    EXPECT_EQ(editor.text(), "a");
}

} // namespace
