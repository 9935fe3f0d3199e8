// The one key decoder every mode reads through: typed characters, Ctrl and
// Alt chords, xterm's modified keys, the VT220 and Linux console sequences,
// the keypad's application mode, SGR mouse reports, resizes, and cut-short
// and malformed sequences.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "screen/key.h"
#include "tests/support/key_codes.h"

namespace {

// Every key decoded from `bytes`, all of them ready at once; an ESC that
// ends the input has nothing after it.
std::vector<std::string> decode(const std::string& bytes) {
    size_t pos = 0;
    // The source ignores its timeout and returns KEY_NO_INPUT once the bytes run out. The 25 is
    // the wait for the rest of an escape sequence.
    KeyDecoder decoder([&](int) { return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : KEY_NO_INPUT; },
                       25);
    std::vector<std::string> keys;
    // read(0) never waits, so decoding stops at the first None after the input is used up.
    for (Key k; (k = decoder.read(0)).code != KeyCode::None;) keys.push_back(keyName(k));
    return keys;
}

class KeyDecoderTest : public testing::Test {
  protected:
    // Typed UTF-8 is decoded through the locale, so every case runs under C.UTF-8, and TearDown
    // restores C.
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8")); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> keys;
};

TEST_F(KeyDecoderTest, DecodesKeysChordsAndReports) {
    // Beyond the editor's cases, SS3 with lowercase letters is the keypad in application mode, and
    // ESC O M is its Enter. A digit right after 'O' carries a modifier, the same way as xterm's
    // parameter: 5 is Ctrl, 2 is Shift. rxvt sends Home and End as 7~ and 8~. Ctrl+Space arrives
    // as a NUL byte, which is why that case builds its string with an explicit length.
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
        {"the keypad in application mode",
         "\x1bOp\x1bOy\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo\x1bOM",
         {"KP0", "KP9", "KP.", "KP+", "KP-", "KP*", "KP/", "Enter"}},
        {"SS3 with a modifier", "\x1bO5A\x1bO2P", {"C-Up", "S-F1"}},
        {"rxvt's Home and End", "\x1b[7~\x1b[8~", {"Home", "End"}},
        {"Ctrl+Space and Ctrl+]", std::string("\0\x1d", 2), {"C- ", "C-]"}},
        {"Ctrl+C, X and V", "\x03\x18\x16", {"C-c", "C-x", "C-v"}},
        {"huge numbers stay bounded",
         "\x1b[<99999999999;1;1M\x1b[<0;99999999999;1M",
         {"unknown", "mouse 0 press 0,99999"}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

// The source hides the bytes after the ESC from a non-waiting read, so "Up" proves the decoder
// waited for the rest.
TEST_F(KeyDecoderTest, WaitsTheEscapeDelayForTheRestOfASequence) {
    // The source gives ESC, then the rest only to a read that waits.
    std::vector<int> timeouts;
    std::string bytes = "\x1b[A";
    size_t pos = 0;
    KeyDecoder decoder(
        [&](int t) {
            timeouts.push_back(t);
            if (pos == 1 && t == 0) return KEY_NO_INPUT;
            return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : KEY_NO_INPUT;
        },
        25);
    // The first read blocks (-1), and the follow-up read for the sequence waits the 25 given to
    // the constructor.
    EXPECT_EQ(keyName(decoder.read(-1)), "Up");
    EXPECT_EQ(timeouts.front(), -1);
    EXPECT_EQ(timeouts[1], 25);
}

TEST_F(KeyDecoderTest, AResizeRightAfterEscLeavesItTheEscKey) {
    // As in the frame view, the prompts and the editor: ESC, then at once a
    // resize; the ESC is no Alt chord and the resize is kept.
    std::vector<int> input = {27, KEY_INPUT_RESIZE, 'x', 27, '[', KEY_INPUT_RESIZE};
    // KEY_INPUT_RESIZE is no byte, so the source returns ints rather than characters. A resize
    // after ESC leaves ESC as plain Esc, and a resize after ESC [ leaves the pair as Alt+[.
    size_t pos = 0;
    KeyDecoder decoder([&](int) { return pos < input.size() ? input[pos++] : KEY_NO_INPUT; }, 25);
    std::vector<std::string> keys;
    for (Key k; (k = decoder.read(0)).code != KeyCode::None;) keys.push_back(keyName(k));
    EXPECT_EQ(keys, (std::vector<std::string>{"Esc", "resize", "x", "A-[", "resize"}));
}

TEST_F(KeyDecoderTest, TypedTextKeepsItsOwnBytesAndChordsHaveNone) {
    // Builds a decoder with no escape wait and returns only the first key it reads.
    auto first = [](const std::string& bytes) {
        size_t pos = 0;
        KeyDecoder decoder(
            [&](int) { return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : KEY_NO_INPUT; }, 0);
        return decoder.read(0);
    };
    EXPECT_EQ(first("a").text, "a");
    EXPECT_EQ(first("\xc3\xa9").text, "\xc3\xa9");
    // A lone lead byte keeps its own byte as text, even though it is no complete character.
    EXPECT_EQ(first("\xe0").text, "\xe0");
    // Alt and Ctrl chords carry no text. The Ctrl key's byte comes from controlByte instead, which
    // gives -1 for a printable key.
    EXPECT_EQ(first("\x1b"
                    "a")
                  .text,
              "");
    EXPECT_EQ(first("\x15").text, "");
    EXPECT_EQ(first("\x15").controlByte(), 21);
    EXPECT_EQ(first("\x7f").controlByte(), 127);
    EXPECT_EQ(first("a").controlByte(), -1);
}

} // namespace
