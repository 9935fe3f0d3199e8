#include <csignal>
#include <cstdlib>
#include <curses.h>
#include <poll.h>
#include <term.h>
#include <termios.h>

#include "platform/signals.h"
#include "screen/terminal.h"

namespace {

int inputFd = -1;
// False once curses has answered "no key" and nothing has been read since:
// until then it may hold bytes read ahead that the terminal no longer has.
bool cursesMayHoldKeys = true;
// Set by SIGWINCH: curses turns the resize into KEY_RESIZE at its next read.
volatile sig_atomic_t resizePending = 0;
struct sigaction cursesWinch {};
// Set by SIGCONT: after a suspend, curses redraws its own (stale) idea of the
// screen over our picture.
volatile sig_atomic_t resumed = 0;

// Our codes for keypad keys: 0x1100 plus the low byte the keys have always
// had, so code that looks only at the low byte sees the classic values.
constexpr int KEYPAD_BASE = 0x1100;

struct KeypadKey {
    uint8_t lowByte;     // classic low byte
    char bears;          // character on the key (newline for Enter)
    char appKeypad;      // final letter of its ESC O x application-mode sequence
    const char* caps[2]; // terminfo capabilities that may describe it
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

// Turns off XON/XOFF flow control on the terminal `fd`, so that Ctrl-S and
// Ctrl-Q reach the program as keys instead of freezing its output. Curses
// puts the terminal's own modes back at endwin, on every exit path.
void disableFlowControl(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) return;
    modes.c_iflag &= tcflag_t(~IXON);
    tcsetattr(fd, TCSANOW, &modes);
    // Curses re-applies its saved program modes after a suspend; include this.
    def_prog_mode();
}

// Notes the resize, then lets curses' own handler do its part.
void onResize(int sig, siginfo_t* info, void* context) {
    resizePending = 1;
    if (cursesWinch.sa_flags & SA_SIGINFO) {
        if (cursesWinch.sa_sigaction) cursesWinch.sa_sigaction(sig, info, context);
    } else if (cursesWinch.sa_handler != SIG_DFL && cursesWinch.sa_handler != SIG_IGN) {
        cursesWinch.sa_handler(sig);
    }
}

void onResume(int) { resumed = 1; }

// Watches SIGWINCH beside curses, so a key poll can tell without asking
// curses whether a resize is waiting, and SIGCONT.
void watchSignals() {
    static bool watching = false;
    if (watching) return;
    if (sigaction(SIGWINCH, nullptr, &cursesWinch) != 0) return;
    // The same restart rule as curses' handler, whose waits rely on it.
    struct sigaction mine = cursesWinch;
    mine.sa_sigaction = onResize;
    mine.sa_flags = (cursesWinch.sa_flags & SA_RESTART) | SA_SIGINFO;
    if (sigaction(SIGWINCH, &mine, nullptr) != 0) return;
    struct sigaction cont {};
    cont.sa_handler = onResume;
    cont.sa_flags = SA_RESTART;
    sigemptyset(&cont.sa_mask);
    sigaction(SIGCONT, &cont, nullptr);
    watching = true;
}

// The next curses key code for the key reader; leaves no-delay mode on.
int cursesKey(bool wait) {
    if (wait) nodelay(stdscr, FALSE);
    resizePending = 0;
    int c = wgetch(stdscr);
    if (wait) nodelay(stdscr, TRUE);
    cursesMayHoldKeys = c != ERR;
    if (c == KEY_RESIZE) {
        // The terminal's picture is lost or cut; curses' windows, resized,
        // must not be refreshed over the next one.
        forgetFlushedScreen();
        untouchwin(stdscr);
    }
    return c == ERR ? NO_KEY : c;
}

// Whether a key or a resize may be waiting, asked with a single poll when
// nothing is held back; a hang-up found on the way is recorded as SIGHUP.
bool keyMayBeWaiting() {
    if (cursesMayHoldKeys || resizePending) return true;
    pollfd p{inputFd, POLLIN, 0};
    if (inputFd < 0 || poll(&p, 1, 0) != 1) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        requestStop(SIGHUP);
        // A hung-up terminal may still hold the last keys typed.
        return p.revents & POLLIN;
    }
    return true;
}

// The one key reader over stdscr, kept for the program's life.
KeyReader& keyReader() {
    static KeyReader reader(cursesKey);
    return reader;
}

} // namespace

int keyInputFd() { return inputFd; }

void startKeyInput(int fd) {
    inputFd = fd;
    // ncurses holds a lone ESC back for a second by default, waiting for the
    // rest of an escape sequence.
    set_escdelay(escapeDelayMs(std::getenv("ESCDELAY")));
    disableFlowControl(fd);
    keyReader().clearPending();
    cursesMayHoldKeys = true;
    watchSignals();
    defineKeypadKeys();
}

int escapeDelayMs(const char* env) {
    constexpr int DEFAULT_MS = 25;
    if (!env || !*env) return DEFAULT_MS;
    int ms = 0;
    for (const char* p = env; *p; ++p) {
        if (*p < '0' || *p > '9') return DEFAULT_MS;
        ms = ms * 10 + (*p - '0');
        if (ms > 10000) return DEFAULT_MS;
    }
    return ms;
}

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

bool takeResume() {
    if (!resumed) return false;
    resumed = 0;
    return true;
}

bool resumePending() { return resumed != 0; }

void setNoDelay(bool on) { nodelay(stdscr, on ? TRUE : FALSE); }

bool isResizeKey(int code) { return code == KEY_RESIZE; }

bool terminalHungUp() {
    // POLLHUP and POLLERR are reported whatever events are asked for; a hung-up
    // terminal also reads as end of file, which curses returns as "no key".
    pollfd p{inputFd, 0, 0};
    if (inputFd < 0 || poll(&p, 1, 0) != 1 || !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    requestStop(SIGHUP);
    return true;
}

int readKey() {
    if (!keyReader().hasPending() && !keyMayBeWaiting()) return NO_KEY;
    int code = keyReader().read(false).code;
    if (code == NO_KEY) terminalHungUp();
    return code;
}

TypedKey waitTypedKey() {
    for (;;) {
        TypedKey key = keyReader().read(true);
        // A signal interrupts the blocking read; a hung-up terminal returns at once.
        if (key.code != NO_KEY || stopSignal() || terminalHungUp()) return key;
    }
}

int waitKey() {
    int code;
    do code = waitTypedKey().code;
    while (code == KEY_RESIZE);
    return code;
}
