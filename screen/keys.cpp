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

// The next byte (or a resize) for the key decoder, waiting at most
// `timeoutMs` ms (forever when negative); leaves no-delay mode on. Keypad
// mode is off, so curses gives the terminal's bytes as they come.
int cursesInput(int timeoutMs) {
    if (timeoutMs != 0) wtimeout(stdscr, timeoutMs);
    resizePending = 0;
    int c = wgetch(stdscr);
    if (timeoutMs != 0) nodelay(stdscr, TRUE);
    cursesMayHoldKeys = c != ERR;
    if (c == KEY_RESIZE) {
        // The terminal's picture is lost or cut; curses' windows, resized,
        // must not be refreshed over the next one.
        forgetFlushedScreen();
        untouchwin(stdscr);
        return KEY_INPUT_RESIZE;
    }
    return c == ERR || c < 0 || (c > 0xFF) ? KEY_NO_INPUT : c;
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

// The one key decoder over stdscr, kept for the program's life.
KeyDecoder& keyDecoder() {
    static KeyDecoder decoder(cursesInput, escapeDelayMs(std::getenv("ESCDELAY")));
    return decoder;
}

} // namespace

int keyInputFd() { return inputFd; }

void startKeyInput(int fd) {
    inputFd = fd;
    // Every mode reads the terminal's own bytes: keypad mode stays off, so
    // the keypad sends what it bears and the cursor keys their normal mode.
    keypad(stdscr, FALSE);
    disableFlowControl(fd);
    keyDecoder().clearPending();
    cursesMayHoldKeys = true;
    watchSignals();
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

bool takeResume() {
    if (!resumed) return false;
    resumed = 0;
    return true;
}

bool resumePending() { return resumed != 0; }

bool terminalHungUp() {
    // POLLHUP and POLLERR are reported whatever events are asked for; a hung-up
    // terminal also reads as end of file, which curses returns as "no key".
    pollfd p{inputFd, 0, 0};
    if (inputFd < 0 || poll(&p, 1, 0) != 1 || !(p.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
    requestStop(SIGHUP);
    return true;
}

Key readKey() {
    if (!keyDecoder().hasPending() && !keyMayBeWaiting()) return {};
    Key key = keyDecoder().read(0);
    if (key.code == KeyCode::None) terminalHungUp();
    return key;
}

Key readKeyWithin(int timeoutMs) {
    Key key = keyDecoder().read(timeoutMs);
    if (key.code == KeyCode::None) terminalHungUp();
    return key;
}

Key waitKeyOrResize() {
    for (;;) {
        Key key = keyDecoder().read(-1);
        // A signal interrupts the blocking read; a hung-up terminal returns at once.
        if (key.code != KeyCode::None || stopSignal() || terminalHungUp()) return key;
    }
}

Key waitKey() {
    Key key;
    do key = waitKeyOrResize();
    while (key.code == KeyCode::Resize);
    return key;
}

namespace {

// A terminal character as curses gives it: -1 when unset or disabled.
int terminalCharacter(int c) {
    if (c == ERR) return -1;
    c = uint8_t(c);
    return c == 0 ? -1 : c;
}

} // namespace

int eraseCharacter() {
    int c = terminalCharacter(erasechar());
    return c == 8 ? 127 : c; // both bytes decode as Backspace
}

int killCharacter() { return terminalCharacter(killchar()); }
