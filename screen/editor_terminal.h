// The terminal's modes while the editor runs: keys as raw bytes (decoded by
// screen/editor_keys.h), mouse reports on, the suspend character off, so
// that Ctrl+Z reaches the editor as a key.
#pragma once

// Switches to the editor's modes on the terminal `inFd`/`outFd` (curses
// started on them): keypad mode off, SGR mouse reports of presses, drags
// and releases (modes 1002 and 1006) on, VSUSP off. A suspend by signal
// turns mouse reports off until the program resumes.
void startEditorInput(int inFd, int outFd);
// Puts the viewer's modes back: mouse reports off, the suspend character
// and keypad mode as they were. Safe to call when not started.
void endEditorInput();
// The next byte (or curses code, such as a resize) within `timeoutMs` ms
// (forever when negative), or -1 when none came; a hang-up found on the way
// is recorded as SIGHUP.
int readEditorInput(int timeoutMs);
