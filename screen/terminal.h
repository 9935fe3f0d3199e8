// The terminal driver: curses start-up and shut-down, colour attributes,
// copying the off-screen buffer to the terminal, and key input. This module
// and the prompt's line input are the only code that calls curses.
#pragma once
#include <cstdint>
#include <cstdio>

// Key code returned when no key is waiting.
inline constexpr int NO_KEY = -1;

// Starts curses on the terminal `out`/`in` (type `term`, or $TERM when null):
// locale, colour pairs, hidden cursor, cbreak/noecho, no-delay, keypad and the
// keypad key definitions. Exits with a message when the terminal is unusable.
void initScreen(FILE* out = stdout, FILE* in = stdin, const char* term = nullptr);
// Restores the terminal (endwin). Safe to call more than once.
void endScreen();

// Curses colour pair for PC colours fg/bg (0-7; higher values use their low 3 bits).
short colorPairFor(uint16_t fg, uint16_t bg);
// Sets stdscr's attribute to the pair for fg/bg, bold when bright is not 0.
void applyAttribute(uint16_t fg, uint16_t bg, uint8_t bright);
// Copies all 2000 buffer cells to stdscr and refreshes the terminal once.
void flushScreen();

// Reads a key without waiting: a curses key code, or NO_KEY.
int readKey();
// Waits for a key press (ignores resizes); returns NO_KEY if a signal interrupted it.
int waitKey();
// Turns stdscr's no-delay mode on or off.
void setNoDelay(bool on);
// True when `code` reports a terminal resize rather than a key press.
bool isResizeKey(int code);

// Keypad keys arrive as curses codes (from terminfo or from the sequences we
// define); returns the character the key bears, or `code` unchanged.
int translateKeypadKey(int code);
// Binds every keypad sequence we know of to a code of our own (0x1100 plus
// the key's classic low byte). Called by initScreen; needs a current screen.
void defineKeypadKeys();
