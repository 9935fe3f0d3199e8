// The viewer's drawing into the screen buffer and its frame stepping.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/cell.h"
#include "screen/fit_text.h"

// Index of the frame shown; reset to 0 by every load.
extern uint32_t currentFrame;
// Shown on the status line in place of the key hints while not empty (in
// the locale's encoding, fitted to the line as it is drawn); the viewer
// clears it at the next key press.
extern std::string statusMessage;
// The open list's file line ("3/41 name", CP437) when it is shown on the
// status line for want of a spare terminal row, in place of the key hints;
// empty otherwise.
extern std::string statusFileLine;
// Columns a status message has on the 80-column line: from column 20 to
// the right edge.
inline constexpr size_t STATUS_MESSAGE_COLS = 60;

// Steps currentFrame by +1 or -1, wrapping; unchanged when the movie has no frames.
void stepFrame(int delta);
// Goes to the first frame, or to the last (unchanged when the movie has no frames).
void showEndFrame(bool last);
// "NAME: WHY" for a load of NAME that failed for reason WHY, in at most
// `width` columns: whole when it fits, else without the reason's closing
// " at byte offset N"; then the reason keeps its room and the name gives
// way (see fitMessage), down to nothing; then the reason is cut at its end.
std::string failedLoadMessage(const std::string& name, const std::string& why,
                              size_t width = STATUS_MESSAGE_COLS);
// A message "NAME: WHY" (in the locale's encoding) as the status line shows
// it in `width` columns: CP437, shortened as failedLoadMessage shortens a
// failed load.
std::string statusLineMessage(const std::string& message, size_t width = STATUS_MESSAGE_COLS);
// Text in the locale's encoding as CP437 bytes for the screen buffer
// (cp437FromLocaleText).
std::string cp437ForDisplay(const std::string& text);
// Draws the current frame and its "+" border (for movies smaller than the screen).
void drawFrameView();
// The status line, `cols` CP437 bytes (SCREEN_COLS or more): the frame
// number, then the status message, else the file line, else the key hints.
std::string statusLineText(size_t cols = SCREEN_COLS);
// The row above the screen while the timeline plays (CP437, 80 columns):
// playback's keys people reach for first, named as its key table binds them.
std::string playbackHintsText();
// Draws the status line on row 0.
void drawStatusLine();
// Shows the status line on the row above the screen when a terminal of
// `termRows` x `termCols` has one (as wide as the terminal leaves it), else
// on row 0 over the frame; `hidden` leaves it out (the row above stays, blank).
void showStatusLine(int termRows, int termCols, bool hidden);
// PgUp and PgDn over art scrolled one row a frame move this many frames.
inline constexpr int FRAMES_A_PAGE = 25;
// Moves currentFrame FRAMES_A_PAGE frames on (+1) or back (-1), stopping at
// the first and last frames.
void pageFrames(int direction);
// Shows a key byte of 128 or more as its signed value at row 1, column 1, on a blank buffer.
void drawKeyCode(uint8_t key);
