#include "platform/signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile sig_atomic_t pendingStop = 0;

extern "C" void onStopSignal(int sig) { pendingStop = sig; }

} // namespace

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
