// The terminal's modes while the editor runs: mouse reports on, and the
// suspend and interrupt characters off, so that Ctrl+Z and Ctrl+C reach the
// editor as keys. Keys are read as in every mode (screen/terminal.h).
#pragma once

// Switches to the editor's modes on the terminal `inFd`/`outFd` (curses
// started on them): SGR mouse reports of presses, drags and releases (modes
// 1002 and 1006) on, VSUSP and VINTR off. A suspend by signal turns mouse
// reports off until the program resumes.
void startEditorInput(int inFd, int outFd);
// Puts the viewer's modes back: mouse reports off, the suspend and interrupt
// characters as they were. Safe to call when not started.
void endEditorInput();
