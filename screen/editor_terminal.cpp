#include "screen/editor_terminal.h"

#include <csignal>
#include <cstring>
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include "platform/signals.h"
#include "screen/terminal.h"

namespace {

constexpr char MOUSE_ON[] = "\033[?1002h\033[?1006h";
constexpr const char* MOUSE_OFF = MOUSE_REPORTS_OFF;

bool active = false;
int editorIn = -1;
volatile sig_atomic_t editorOut = -1;
cc_t savedSuspend = 0;
cc_t savedInterrupt = 0;
bool charactersSaved = false;
struct sigaction cursesStop {};

// Async-signal-safe: a plain write, retried only when interrupted.
void writeRaw(const char* s) {
    int fd = editorOut;
    if (fd >= 0) writeAllInHandler(fd, s, std::strlen(s));
}

// A suspend by signal (the suspend character is off): mouse reports off
// while stopped, then curses' own handler, which returns once resumed.
void onStop(int sig, siginfo_t* info, void* context) {
    writeRaw(MOUSE_OFF);
    if (cursesStop.sa_flags & SA_SIGINFO) {
        if (cursesStop.sa_sigaction) cursesStop.sa_sigaction(sig, info, context);
    } else if (cursesStop.sa_handler == SIG_DFL) {
        signal(SIGTSTP, SIG_DFL);
        raise(SIGTSTP);
    } else if (cursesStop.sa_handler != SIG_IGN) {
        cursesStop.sa_handler(sig);
    }
    writeRaw(MOUSE_ON);
}

// The suspend and interrupt characters off (Ctrl+Z and Ctrl+C become keys),
// or back as they were. Signals sent from outside still arrive.
void setSignalChars(bool off) {
    termios modes{};
    if (editorIn < 0 || tcgetattr(editorIn, &modes) != 0) return;
    if (off) {
        savedSuspend = modes.c_cc[VSUSP];
        savedInterrupt = modes.c_cc[VINTR];
        charactersSaved = true;
        modes.c_cc[VSUSP] = _POSIX_VDISABLE;
        modes.c_cc[VINTR] = _POSIX_VDISABLE;
    } else if (charactersSaved) {
        modes.c_cc[VSUSP] = savedSuspend;
        modes.c_cc[VINTR] = savedInterrupt;
    }
    tcsetattr(editorIn, TCSANOW, &modes);
    // Curses re-applies its saved program modes after a suspend.
    def_prog_mode();
}

} // namespace

void startEditorInput(int inFd, int outFd) {
    if (active) return;
    active = true;
    editorIn = inFd;
    editorOut = outFd;
    setSignalChars(true);
    struct sigaction mine {};
    mine.sa_sigaction = onStop;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&mine.sa_mask);
    sigaction(SIGTSTP, &mine, &cursesStop);
    writeRaw(MOUSE_ON);
}

void endEditorInput() {
    if (!active) return;
    active = false;
    writeRaw(MOUSE_OFF);
    sigaction(SIGTSTP, &cursesStop, nullptr);
    setSignalChars(false);
    editorOut = -1;
}
