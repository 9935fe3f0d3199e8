// The viewer's drawing into the screen buffer and its frame stepping.
#pragma once
#include <cstdint>

// Index of the frame shown; reset to 0 by every load.
extern uint32_t currentFrame;

// Steps currentFrame by +1 or -1, wrapping; unchanged when the movie has no frames.
void stepFrame(int delta);
// Draws the current frame and its "+" border (for movies smaller than the screen).
void drawFrameView();
// Draws the status line with the frame number and the key hints on row 0.
void drawStatusLine();
// Shows a key byte of 128 or more as its signed value at row 1, column 1, on a blank buffer.
void drawKeyCode(uint8_t key);
