// The terminal driver: curses start-up and shut-down, colour attributes,
// copying the off-screen buffer to the terminal (through screen/render.h, in
// one write a flush), and key input. This module and the prompt's keypad
// switch are the only code that calls curses.
#pragma once
#include <cstdint>
#include <cstdio>

#include "screen/canvas.h"
#include "screen/key.h"

// The first of the colour pairs for bright foregrounds, above the 64 pairs of
// colours 0-7.
inline constexpr short BRIGHT_PAIR_BASE = 64;

// Starts curses on the terminal `out`/`in` (type `term`, or $TERM when null):
// locale, colour pairs, hidden cursor, cbreak/noecho, no-delay, key input. Exits with a message when the
// terminal is unusable.
void initScreen(FILE* out = stdout, FILE* in = stdin, const char* term = nullptr);
// Restores the terminal (endwin). Safe to call more than once.
void endScreen();
// Turns off the mouse reports the editor turns on (SGR reports of presses,
// drags and releases).
inline constexpr char MOUSE_REPORTS_OFF[] = "\033[?1006l\033[?1002l";

// Curses colour pair for PC colours fg/bg (0-7; higher values use their low 3 bits).
short colorPairFor(uint16_t fg, uint16_t bg);
// Curses colour pair for bright foreground fg (drawn in colours 8-15) on bg.
short brightPairFor(uint16_t fg, uint16_t bg);
// True when bright foregrounds are drawn in colours 8-15 (terminals with 16
// or more colours); otherwise they are bold.
bool brightColoursInUse();
// Sets stdscr's attribute for fg/bg: when bright is not 0, the bright pair,
// or bold on a terminal with fewer than 16 colours.
void applyAttribute(uint16_t fg, uint16_t bg, uint8_t bright);
// The escape delay in ms: `env` (the ESCDELAY variable) when it is a whole
// number from 0 to 10000, else 25.
int escapeDelayMs(const char* env);
// Shows the buffer on the terminal: composes the whole terminal picture
// (screen/layout.h) and presents it.
void flushScreen();
// Shows `canvas`, the terminal's whole picture at its current size, changing
// only the cells that differ from what the last present left there, in one
// write with nothing left buffered; then puts the visible cursor in place.
void presentCanvas(const Canvas& canvas);
// The terminal's size in rows and columns, as curses last learnt it.
int terminalRows();
int terminalCols();
// Makes the next flush draw every cell: for after anything but flushScreen
// has drawn on the terminal, or it was resized.
void forgetFlushedScreen();
// Shows the terminal's cursor, from the next flush on, at buffer cell
// (row, col) wherever the layout puts that cell; false (and the cursor
// hidden from the next flush) when that cell is not on the terminal.
bool showTextCursorAt(int row, int col);
// Hides the terminal's cursor again.
void hideTextCursor();

// Reads a key press without waiting (code None when none is waiting).
// Records a hang-up as SIGHUP when the terminal has gone.
Key readKey();
// Reads a key press, waiting at most `timeoutMs` ms for it (forever when
// negative); code None when none came.
Key readKeyWithin(int timeoutMs);
// Waits for a key press (ignores resizes); code None if a signal or a
// hang-up ended the wait.
Key waitKey();
// Waits for a key press or a resize; code None if a signal or a hang-up
// ended the wait.
Key waitKeyOrResize();
// True once the terminal has hung up (closed, or its pty's other side gone);
// the hang-up is then recorded as a SIGHUP (see platform/signals.h).
bool terminalHungUp();
// True once after the program was resumed from a suspend (curses has then
// redrawn the terminal from its own stale picture).
bool takeResume();
// Whether a resume waits to be taken by the next takeResume().
bool resumePending();

// Sets up key input from the terminal `fd`: keypad mode off (every mode
// decodes the terminal's bytes with screen/key.h), flow control off (Ctrl-S
// and Ctrl-Q become keys). Called by initScreen.
void startKeyInput(int fd);
// The terminal keys are read from (standard input, or the terminal itself
// when standard input holds a file); -1 before startKeyInput.
int keyInputFd();

// The terminal's erase and kill characters (as Key::controlByte gives
// them), or -1 when the terminal has none.
int eraseCharacter();
int killCharacter();
