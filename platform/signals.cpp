#include "platform/signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace {

volatile sig_atomic_t pendingStop = 0;

extern "C" void onStopSignal(int sig) { pendingStop = sig; }

constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What the fatal signals' handler restores, prepared before it is armed and
// left alone while it is: the handler reads plain memory only after seeing
// `restoreArmed` set, and the fence orders the writes before the flag.
volatile sig_atomic_t restoreArmed = 0;
int restoreFd = -1;
char restoreBytes[MAX_TERMINAL_RESET];
size_t restoreLength = 0;
termios restoreModes{};
bool fatalHandlersInstalled = false;

// An alternate stack for the handler, so a stack overflow can restore the
// terminal too (used only where no other code has set one up).
alignas(16) char handlerStack[64 * 1024];

// Async-signal-safe throughout: it calls only write(2), tcsetattr(3) and
// raise(3), which POSIX lists as safe in a handler, and touches no lock, no
// allocation and no stdio. The restore runs once, even when a second fatal
// signal comes while it runs.
extern "C" void onFatalSignal(int sig) {
    if (restoreArmed) {
        restoreArmed = 0;
        int saved = errno;
        const char* p = restoreBytes;
        size_t left = restoreLength;
        while (left > 0) {
            ssize_t n = ::write(restoreFd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= size_t(n);
        }
        tcsetattr(restoreFd, TCSADRAIN, &restoreModes);
        errno = saved;
    }
    // SA_RESETHAND put the default action back on entry. The signal is
    // blocked while the handler runs, so raised again it comes as the handler
    // returns, whether it was sent or came from a faulting instruction.
    raise(sig);
}

void installFatalHandlers() {
    if (fatalHandlersInstalled) return;
    fatalHandlersInstalled = true;
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t mine{};
        mine.ss_sp = handlerStack;
        mine.ss_size = sizeof handlerStack;
        sigaltstack(&mine, nullptr);
    }
    // Without an alternate stack, SA_ONSTACK runs the handler on the usual one.
    struct sigaction sa {};
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : FATAL_SIGNALS) sigaction(sig, &sa, nullptr);
}

} // namespace

void armTerminalRestore(int fd, std::string_view reset, const termios& modes) {
    installFatalHandlers();
    restoreArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    restoreFd = fd;
    restoreLength = std::min(reset.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, reset.data(), restoreLength);
    restoreModes = modes;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    restoreArmed = 1;
}

void disarmTerminalRestore() {
    restoreArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int stopSignal() { return pendingStop; }

void requestStop(int sig) {
    if (!pendingStop) pendingStop = sig;
}

void reraiseStopSignal() {
    int sig = pendingStop;
    if (!sig) return;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
