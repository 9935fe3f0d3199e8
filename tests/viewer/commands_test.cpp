// Which key presses act in the frame view, and how, from the bytes the
// terminal sends: the classic keys, the keys people reach for first, keys
// that must do nothing, and the keys that only close a panel.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "screen/key.h"
#include "viewer/commands.h"

namespace {

// The one key the terminal's `bytes` decode as.
Key key(const std::string& bytes) {
    size_t pos = 0;
    KeyDecoder decoder([&](int) { return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : KEY_NO_INPUT; },
                       0);
    return decoder.read(0);
}

class Commands : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8")); }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(Commands, EachKeyMapsToItsCommandAndNoOther) {
    struct Case {
        std::string bytes;
        Command command;
    };
    const Case cases[] = {
        {"\x1b", Command::Quit},
        {"q", Command::Quit},
        {"p", Command::Play},
        {"]", Command::Next},
        {"\x1b[C", Command::Next},
        {"\x1bOC", Command::Next}, // the cursor keys' application mode
        {"[", Command::Previous},
        {"\x1b[D", Command::Previous},
        {"\x1b[H", Command::First},
        {"\x1b[1~", Command::First},
        {"\x1b[F", Command::Last},
        {"\x1b[4~", Command::Last},
        {"g", Command::Load},
        {">", Command::NextFile},
        {"<", Command::PreviousFile},
        {"i", Command::Info},
        {"e", Command::Edit},
        {"?", Command::Help},
        {"h", Command::Help},
        {"\t", Command::HideStatus},
        {"/", Command::Find},
        {"n", Command::FindNext},
        {"N", Command::FindPrevious},
        {"\x1b[5~", Command::Page},
        {"\x1b[6~", Command::Page},
        {"\x1b[A", Command::Pan},
        {"\x1b[B", Command::Pan},
        {"\x1b[1;2D", Command::Pan},
        {"\x1b[1;2C", Command::Pan},
        // Keypad keys in application mode type what they bear: keypad "/" finds.
        {"\x1bOo", Command::Find},
        {"\x1bOw", Command::None}, // 7
        // Bytes of 128 or more show their code: stray bytes and typed characters.
        {"\xe0", Command::ShowCode},
        {"\xc3\xa9", Command::ShowCode},
        {"\xff", Command::ShowCode},
        // Chords and keys with flags are not the plain keys.
        {"\x1bq", Command::None},
        {"\x1b[1;5C", Command::None},
        {"\x1b[1;5H", Command::None},
        {"\x1b[18~", Command::None}, // F7
        {"\x1b[?1;2c", Command::None},
        {"Q", Command::None},
        {"\n", Command::None},
        {" ", Command::None},
        {"\x13", Command::None}, // Ctrl-S
        {std::string(1, '\0'), Command::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(commandFor(key(c.bytes)), c.command) << testing::PrintToString(c.bytes);
}

TEST_F(Commands, ShownCodesAreTheGlyphOrTheStrayByte) {
    EXPECT_EQ(shownCode(key("\xc3\xa9")), 0x82);
    EXPECT_EQ(shownCode(key("\xe0")), 0xE0);
    EXPECT_EQ(shownCode(key("a")), -1);
    EXPECT_EQ(shownCode(key("\xe6\xbc\xa2")), -1); // no glyph
}

TEST_F(Commands, OnlyEscAndQCloseAPanelWithoutActing) {
    EXPECT_TRUE(closesPanelOnly(key("\x1b")));
    EXPECT_TRUE(closesPanelOnly(key("q")));
    for (const char* other : {"]", "p", "?", "i", "\x1b[C", "Q"})
        EXPECT_FALSE(closesPanelOnly(key(other))) << other;
}

} // namespace
