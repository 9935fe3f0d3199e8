// Playback on the terminal: the progress line, panning and resizes while the
// timeline runs.
#pragma once
#include <cstdint>

#include "movie/movie.h"
#include "movie/reader.h"

// Plays `movie`'s timeline on the terminal from what the screen buffer
// holds. The progress line goes on the row below the screen when the
// terminal has one, else on the top row while paused. Pan keys and resizes
// take effect at once. Reads no key when `keyboard` is false. Returns
// whether ESC or "q" was pressed.
bool playOnTerminal(Movie& movie, const PlaybackOptions& options, bool keyboard,
                    int64_t* tickReached = nullptr);
// A key pressed as playback ended, which playback did not act on; code None
// when none is left.
Key takeLeftKey();

// The editor's preview: plays `movie` from a cleared screen, starting at
// tick `startTick`, with playback's keys; ESC or "q" ends it, and keys
// pressed as it ended are dropped rather than left for the viewer. Returns the
// tick on screen when it ended (the tick ESC was pressed at).
int64_t previewOnTerminal(const MovieData& movie, int64_t startTick);
