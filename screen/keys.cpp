#include <curses.h>
#include <term.h>

#include "platform/signals.h"
#include "screen/terminal.h"

namespace {

// Our codes for keypad keys: 0x1100 plus the low byte the keys have always
// had, so code that looks only at the low byte sees the classic values.
constexpr int KEYPAD_BASE = 0x1100;

struct KeypadKey {
    uint8_t lowByte;      // classic low byte
    char bears;           // character on the key (newline for Enter)
    char appKeypad;       // final letter of its ESC O x application-mode sequence
    const char* caps[2];  // terminfo capabilities that may describe it
};

constexpr KeypadKey KEYPAD[] = {
    {0xC1, '7', 'w', {"ka1", nullptr}},   {0xC2, '8', 'x', {"ka2", nullptr}},
    {0xC3, '9', 'y', {"ka3", nullptr}},   {0xC4, '4', 't', {"kb1", nullptr}},
    {0xC5, '5', 'u', {"kb2", nullptr}},   {0xC6, '6', 'v', {"kb3", nullptr}},
    {0xC7, '1', 'q', {"kc1", nullptr}},   {0xC8, '2', 'r', {"kc2", nullptr}},
    {0xC9, '3', 's', {"kc3", nullptr}},   {0xFA, '0', 'p', {"kpZRO", nullptr}},
    {0xCE, '.', 'n', {"kpDOT", nullptr}}, {0xCB, '\n', 'M', {"kent", nullptr}},
    {0xD1, '+', 'k', {"kpADD", nullptr}}, {0xD0, '-', 'm', {"kpSUB", nullptr}},
    {0xCF, '*', 'j', {"kpMUL", nullptr}}, {0xCA, '/', 'o', {"kpDIV", nullptr}},
};

// Fixed curses codes for keypad keys, in case a terminfo string could not be rebound.
struct FixedKey {
    int code;
    char bears;
};
constexpr FixedKey FIXED[] = {
    {KEY_A1, '7'}, {KEY_A3, '9'}, {KEY_B2, '5'}, {KEY_C1, '1'}, {KEY_C3, '3'}, {KEY_ENTER, '\n'},
};

} // namespace

int translateKeypadKey(int code) {
    if ((code & ~0xFF) == KEYPAD_BASE)
        for (const auto& k : KEYPAD)
            if (k.lowByte == (code & 0xFF)) return k.bears;
    for (const auto& k : FIXED)
        if (k.code == code) return k.bears;
    return code;
}

void defineKeypadKeys() {
    for (const auto& k : KEYPAD) {
        int code = KEYPAD_BASE + k.lowByte;
        // tmux and screen describe no keypad keys, yet keypad mode makes them
        // send application-mode sequences; unbound, each would read as ESC.
        char seq[] = {'\033', 'O', k.appKeypad, '\0'};
        define_key(seq, code);
        for (const char* cap : k.caps) {
            if (!cap) continue;
            char* s = tigetstr(const_cast<char*>(cap));
            if (s && s != reinterpret_cast<char*>(-1) && *s) define_key(s, code);
        }
    }
}

int readKey() {
    int c = wgetch(stdscr);
    return c == ERR ? NO_KEY : c;
}

int waitKey() {
    setNoDelay(false);
    int c;
    // A signal interrupts the blocking read with ERR; the caller sees NO_KEY.
    do c = wgetch(stdscr);
    while (c == KEY_RESIZE || (c == ERR && !stopSignal()));
    setNoDelay(true);
    return c == ERR ? NO_KEY : c;
}

void setNoDelay(bool on) { nodelay(stdscr, on ? TRUE : FALSE); }

bool isResizeKey(int code) { return code == KEY_RESIZE; }
