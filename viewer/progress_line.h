// What the viewer shows of a playback and the keys that move the window onto
// the screen: pure, no terminal.
#pragma once
#include <string>
#include <vector>

#include "movie/markers.h"
#include "movie/movie.h"
#include "screen/key.h"

// Colours of the progress line: bright white on blue.
inline constexpr uint8_t PROGRESS_FG = 7;
inline constexpr uint8_t PROGRESS_BG = 1;
inline constexpr uint8_t PROGRESS_BRIGHT = 1;

// The progress line for `state` in CP437 bytes, exactly `width` columns wide
// (at most 80): "playing" or "paused", the time on screen and the whole
// time in seconds, a bar, and the speed when it is not 1x. With `markers`,
// the bar shows a "|" at each and the label of the last one passed comes
// before it; a `note` ("not found: x") takes the label's place.
std::string progressText(const PlaybackState& state, int width, const std::vector<Marker>& markers = {},
                         const std::string& note = {});
// Ticks in an hour: a timeline this long or longer shows its times as h:mm:ss.cc.
inline constexpr int64_t TICKS_AN_HOUR = 360000;
// Tick `ticks` of a timeline of `whole` ticks as a time: seconds ("12.34")
// under an hour, else hours, minutes and seconds ("1:31:34.00").
std::string timeText(int64_t ticks, int64_t whole);
// A speed as the line shows it: "2x", "1/4x", "1.5x".
std::string speedText(double speed);

// For a pan key (Up, Down, Page Up, Page Down, Shift+Left, Shift+Right),
// moves the window onto the screen on a terminal of termRows x termCols and
// returns true; false for any other key.
bool panForKey(const Key& key, int termRows, int termCols);
