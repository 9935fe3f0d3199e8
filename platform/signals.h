// Ctrl-C, Ctrl-\, SIGTERM and SIGHUP: the handler only records the signal;
// the program notices it at its next poll, restores the terminal and ends.
#pragma once
#include <cstddef>
#include <string_view>
#include <termios.h>

// Installs the handlers for SIGINT, SIGQUIT, SIGTERM and SIGHUP (without SA_RESTART,
// so a blocking read returns early).
void installStopSignals();
// The signal that asked the program to end, or 0.
int stopSignal();
// Records `sig` as though it had arrived, e.g. SIGHUP when the terminal hangs
// up without one (the first recorded signal is kept).
void requestStop(int sig);
// Ends the process the way the recorded signal would have (no-op if none).
void reraiseStopSignal();

// A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) must not leave
// the terminal in the program's modes. Once armed, the handler writes
// `reset` (the bytes that put the terminal's output back: at most
// MAX_TERMINAL_RESET bytes, the rest left out) to `fd`, puts back the
// terminal modes `modes` of `fd`, then lets the signal end the program as it
// would have (the action it had before: the default, a core dump included,
// or a sanitizer's report).
inline constexpr size_t MAX_TERMINAL_RESET = 512;
void armTerminalRestore(int fd, std::string_view reset, const termios& modes);
// A fatal signal ends the program without touching the terminal again.
void disarmTerminalRestore();

// Writes `length` bytes to `fd` with write(2) alone, again where a signal
// interrupted it, until done or an error: safe in a signal handler. Whether
// all were written.
bool writeAllInHandler(int fd, const char* bytes, size_t length);
