// Playback on the terminal: the progress line, panning and resizes while the
// timeline runs.
#pragma once
#include "movie/movie.h"

// Plays `movie`'s timeline on the terminal from what the screen buffer
// holds. The progress line goes on the row below the screen when the
// terminal has one, else on the top row while paused. Pan keys and resizes
// take effect at once. Reads no key when `keyboard` is false. Returns
// whether ESC or "q" was pressed.
bool playOnTerminal(Movie& movie, const PlaybackOptions& options, bool keyboard);
// A key (a readKey code) pressed as playback ended, which playback did not
// act on; NO_KEY when none is left.
int takeLeftKey();
