// The editor's key decoding: typed characters, Ctrl and Alt chords, xterm's
// modified keys, the VT220 and Linux console sequences, SGR mouse reports,
// cut-short and malformed sequences, and curses' own key codes.
#include <gtest/gtest.h>

#include <clocale>
#include <curses.h>
#include <string>
#include <vector>

#include "screen/editor_keys.h"

namespace {

// A key in a few letters: "C-s", "A-1", "S-Up", "F5", "mouse 0 press 4,9".
std::string describe(const EditorKey& k) {
    // The array is indexed by int(k.code), so its order must follow EditorKeyCode. Every non-Char
    // key is named through it.
    static const char* const NAMES[] = {"none", "char", "Up",  "Down", "Left",  "Right",  "Home",   "End",
                                        "PgUp", "PgDn", "Ins", "Del",  "BS",    "Tab",    "Enter",  "Esc",
                                        "F1",   "F2",   "F3",  "F4",   "F5",    "F6",     "F7",     "F8",
                                        "F9",   "F10",  "F11", "F12",  "mouse", "resize", "unknown"};
    std::string s;
    // Modifiers are always prefixed in the order C-, A-, S-, so "C-S-Home" is the only spelling of
    // Ctrl+Shift+Home.
    if (k.mods & MOD_CTRL) s += "C-";
    if (k.mods & MOD_ALT) s += "A-";
    if (k.mods & MOD_SHIFT) s += "S-";
    if (k.code == EditorKeyCode::Char) {
        // Characters below 0x80 are shown as themselves, others as U+ and the decimal code point.
        // For example, é is "U+233".
        s += k.ch < 0x80 ? std::string(1, char(k.ch)) : "U+" + std::to_string(unsigned(k.ch));
        // "=glyph" is appended when the CP437 byte is above ASCII or differs from the character; é
        // gives "U+233=130". "=none" marks a typed character that has no CP437 byte. Ctrl chords
        // never get it.
        if (k.glyph >= 0x80 || (k.glyph >= 0 && k.glyph != int(k.ch))) s += "=" + std::to_string(k.glyph);
        if (k.glyph < 0 && !(k.mods & MOD_CTRL)) s += "=none";
        return s;
    }
    s += NAMES[int(k.code)];
    if (k.code == EditorKeyCode::Mouse) {
        static const char* const ACTIONS[] = {"press", "drag", "release", "move"};
        // Rows and columns in the name are 0-based, as the decoder reports them.
        s += " " + std::to_string(k.mouse.button) + " " + ACTIONS[int(k.mouse.action)] + " " +
             std::to_string(k.mouse.row) + "," + std::to_string(k.mouse.col);
    }
    return s;
}

// Every key decoded from `bytes`, all of them ready at once; an ESC that
// ends the input has nothing after it.
std::vector<std::string> decode(const std::string& bytes) {
    size_t pos = 0;
    // The source ignores its timeout and yields the bytes, then EDITOR_NO_INPUT forever. The 25 is
    // the wait that the decoder passes on when it needs the rest of a sequence.
    EditorKeyDecoder decoder(
        [&](int) { return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : EDITOR_NO_INPUT; }, 25);
    std::vector<std::string> keys;
    // read(0) never waits, so the loop stops at the first None, which comes once the bytes run
    // out.
    for (EditorKey k; (k = decoder.read(0)).code != EditorKeyCode::None;) keys.push_back(describe(k));
    return keys;
}

class EditorKeysTest : public testing::Test {
  protected:
    // Decoding typed UTF-8 depends on the C library's multibyte locale. TearDown sets it back to C
    // for later tests.
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8")); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> keys;
};

TEST_F(EditorKeysTest, DecodesKeysChordsAndReports) {
    // SGR mouse reports are button;column;row, 1-based. "<0;10;5M" is a press at row 4, column 9,
    // and a final 'm' means release. In the button field, 32 marks motion and 4 marks Shift, so 36
    // is a Shift drag of button 0 and 35 is motion with no button. The xterm modifier parameter is
    // one more than its bits: 2 is Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift. A column too large is held
    // at 99999, but an oversized button field makes the report unknown.
    const DecodeCase cases[] = {
        {"plain characters", "a Z", {"a", " ", "Z"}},
        {"a character with a CP437 glyph", "\xc3\xa9", {"U+233=130"}},
        {"a character without one", "\xe6\xbc\xa2", {"U+28450=none"}},
        {"an invalid byte, then a key",
         "\xff"
         "a",
         {"U+65533=none", "a"}},
        {"Ctrl chords", "\x13\x11\x1a\x19", {"C-s", "C-q", "C-z", "C-y"}},
        {"Tab, Enter, Backspace", "\t\r\n\x7f\x08", {"Tab", "Enter", "Enter", "BS", "BS"}},
        {"a lone ESC", "\x1b", {"Esc"}},
        {"Alt chords",
         "\x1b"
         "1\x1b"
         "0\x1b,\x1b.\x1bg",
         {"A-1", "A-0", "A-,", "A-.", "A-g"}},
        {"Alt on a UTF-8 character", "\x1b\xc3\xa9", {"A-U+233=130"}},
        {"arrows, both cursor modes", "\x1b[A\x1bOB\x1b[C\x1bOD", {"Up", "Down", "Right", "Left"}},
        {"xterm's modified arrows",
         "\x1b[1;5A\x1b[1;5B\x1b[1;2D\x1b[1;3C\x1b[1;6H",
         {"C-Up", "C-Down", "S-Left", "A-Right", "C-S-Home"}},
        {"VT220 keys",
         "\x1b[2~\x1b[3~\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[3;5~",
         {"Ins", "Del", "Home", "End", "PgUp", "PgDn", "C-Del"}},
        {"F-keys in every form",
         "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[24~\x1b[[A\x1b[[E\x1b[1;2P",
         {"F1", "F4", "F5", "F10", "F12", "F1", "F5", "S-F1"}},
        {"back-tab", "\x1b[Z", {"S-Tab"}},
        {"Alt on a sequence", "\x1b\x1b[A", {"A-Up"}},
        {"ESC ESC", "\x1b\x1b", {"A-Esc"}},
        {"SGR mouse press, drag, release",
         "\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;12;6m",
         {"mouse 0 press 4,9", "mouse 0 drag 4,10", "mouse 0 release 5,11"}},
        {"right button, Shift+drag, motion with none held, wheel",
         "\x1b[<2;1;1M\x1b[<36;3;3M\x1b[<35;2;2M\x1b[<64;1;1M",
         {"mouse 2 press 0,0", "S-mouse 0 drag 2,2", "mouse 3 move 1,1", "mouse 64 press 0,0"}},
        {"a mouse report with a missing field", "\x1b[<0;10M", {"unknown"}},
        {"a sequence of unknown parameters", "\x1b[?1;2cx", {"unknown", "x"}},
        {"a cut-short sequence, then a key",
         "\x1b[1;"
         "\x01",
         {"unknown", "C-a"}},
        {"ESC [ alone", "\x1b[", {"A-["}},
        {"too many parameters", "\x1b[1;2;3;4;5A", {"unknown"}},
        {"huge numbers stay bounded",
         "\x1b[<99999999999;1;1M\x1b[<0;99999999999;1M",
         {"unknown", "mouse 0 press 0,99999"}},
    };
    // The streamed label names the failing case.
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

// The source withholds every byte after the ESC from a read that does not wait. So "Up" can only
// come out if the decoder waits for the rest.
TEST_F(EditorKeysTest, WaitsTheEscapeDelayForTheRestOfASequence) {
    // The source gives ESC, then the rest only to a read that waits.
    std::vector<int> timeouts;
    std::string bytes = "\x1b[A";
    size_t pos = 0;
    EditorKeyDecoder decoder(
        [&](int t) {
            timeouts.push_back(t);
            // After the ESC (pos 1), a zero-timeout read sees nothing, as if the rest had not
            // arrived yet.
            if (pos == 1 && t == 0) return EDITOR_NO_INPUT;
            return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : EDITOR_NO_INPUT;
        },
        25);
    // The first read blocks (-1). The second waits the 25 given to the constructor, and then the
    // rest of the sequence arrives.
    EXPECT_EQ(describe(decoder.read(-1)), "Up");
    EXPECT_EQ(timeouts.front(), -1);
    EXPECT_EQ(timeouts[1], 25);
}

// F13 counts as Shift+F1, and KEY_SR and KEY_SLEFT as Shift with Up and Left. Codes beyond KEY_MAX
// are unknown.
TEST(EditorKeysCursesTest, CursesCodesAreTheirKeys) {
    const std::pair<int, const char*> cases[] = {
        {KEY_F(1), "F1"},      {KEY_F(10), "F10"},    {KEY_F(13), "S-F1"},    {KEY_IC, "Ins"},
        {KEY_DC, "Del"},       {KEY_HOME, "Home"},    {KEY_END, "End"},       {KEY_PPAGE, "PgUp"},
        {KEY_NPAGE, "PgDn"},   {KEY_UP, "Up"},        {KEY_DOWN, "Down"},     {KEY_LEFT, "Left"},
        {KEY_RIGHT, "Right"},  {KEY_SLEFT, "S-Left"}, {KEY_SR, "S-Up"},       {KEY_BTAB, "S-Tab"},
        {KEY_BACKSPACE, "BS"}, {KEY_ENTER, "Enter"},  {KEY_RESIZE, "resize"}, {KEY_MAX + 5, "unknown"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(describe(editorKeyForCursesCode(code)), name) << code;
}

} // namespace
