// Ctrl-C, Ctrl-\, SIGTERM and SIGHUP: the handler only records the signal;
// the program notices it at its next poll, restores the terminal and ends.
#pragma once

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
