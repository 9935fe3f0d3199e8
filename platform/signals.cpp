#include "platform/signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <iterator>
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

// Each fatal signal's action before ours: the one it goes back to.
struct sigaction previousActions[std::size(FATAL_SIGNALS)];

// Async-signal-safe throughout: it calls only write(2), tcsetattr(3),
// sigaction(2) and raise(3), which POSIX lists as safe in a handler, and
// touches no lock, no allocation and no stdio. The restore runs once, even
// when a second fatal signal comes while it runs.
extern "C" void onFatalSignal(int sig, siginfo_t* info, void*) {
    int saved = errno;
    if (restoreArmed) {
        restoreArmed = 0;
        writeAllInHandler(restoreFd, restoreBytes, restoreLength);
        tcsetattr(restoreFd, TCSADRAIN, &restoreModes);
    }
    // The signal meets the action it would have met without us (the
    // default, or a sanitizer's report): a fault comes again as the faulting
    // instruction runs again, with its own details; a signal that was sent
    // is raised again. Blocked while the handler runs, it comes as it returns.
    for (size_t i = 0; i < std::size(FATAL_SIGNALS); ++i)
        if (FATAL_SIGNALS[i] == sig) sigaction(sig, &previousActions[i], nullptr);
    if (!info || info->si_code <= 0) raise(sig);
    errno = saved;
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
    sa.sa_sigaction = onFatalSignal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(FATAL_SIGNALS); ++i)
        sigaction(FATAL_SIGNALS[i], &sa, &previousActions[i]);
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

bool writeAllInHandler(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        length -= size_t(n);
    }
    return true;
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
