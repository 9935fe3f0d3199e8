// Which key presses act, and how: the classic keys, the keys people reach
// for first, and function keys that must not act through their low byte.
#include <gtest/gtest.h>

#include "screen/terminal.h"
#include "viewer/commands.h"

namespace {

TEST(Commands, EachKeyMapsToItsCommandAndNoOther) {
    struct Case {
        int key;
        Command command;
    };
    const Case cases[] = {
        {27, Command::Quit},
        {'q', Command::Quit},
        {'p', Command::Play},
        {']', Command::Next},
        {KEY_CODE_RIGHT, Command::Next},
        {'[', Command::Previous},
        {KEY_CODE_LEFT, Command::Previous},
        {KEY_CODE_HOME, Command::First},
        {KEY_CODE_END, Command::Last}, // its low byte is "h"
        {'g', Command::Load},
        {'>', Command::NextFile},
        {'<', Command::PreviousFile},
        {'i', Command::Info},
        {0x169, Command::None}, // a function key whose low byte is "i"
        // Bytes of 128 or more show their code: stray bytes and typed characters.
        {0xE0, Command::ShowCode},
        {0x82, Command::ShowCode},
        {0x80, Command::ShowCode},
        {0xFF, Command::ShowCode},
        // ... and so do curses' function keys with such a low byte (Shift+Home).
        {0x197, Command::ShowCode},
        // The keys that move the view (Shift+Left's low byte would show).
        {KEY_CODE_UP, Command::Pan},
        {KEY_CODE_PAGE_DOWN, Command::Pan},
        {KEY_CODE_SHIFT_LEFT, Command::Pan},
        {KEY_CODE_SHIFT_RIGHT, Command::Pan},
        {KEY_CODE_RESIZE, Command::None},
        // Function keys whose low byte is a command byte do nothing.
        {0x11B, Command::None}, // F19 (Shift+F7): ESC
        {0x171, Command::None}, // "q"
        {0x170, Command::None}, // "p"
        {0x15D, Command::None}, // "]"
        {0x167, Command::None}, // "g"
        // Codes curses assigns at run time, already turned into IGNORED_KEY,
        // and any such code that got through.
        {IGNORED_KEY, Command::None},
        {0x21B, Command::None},
        {0x2E0, Command::None},
        {NO_KEY, Command::None},
        {'Q', Command::None},
        {'\n', Command::None},
        {' ', Command::None},
        {0x13, Command::None}, // Ctrl-S
        {0, Command::None},
    };
    for (const Case& c : cases) EXPECT_EQ(commandFor(c.key), c.command) << "key 0x" << std::hex << c.key;
}

} // namespace
