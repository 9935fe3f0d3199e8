// The movie's timeline as the viewer plays it, computed without a clock.
#pragma once
#include <cstdint>
#include <string>

#include "movie/reader.h"

// Ticks a full playback runs: every tick up to and including the first one
// after the latest cue end (just one tick when no cue ends at 0 or later),
// stopping at the largest 32-bit tick.
int64_t ticksPlayed(const MovieData& movie);

// Whether playback draws cue `cue`'s frame at all: a frame inside the store
// and a span that reaches a played tick.
bool cueIsDrawn(const MovieData& movie, const Cue& cue);

// `ticks` as seconds with two decimals ("3.02"), exact for any count.
std::string tickSeconds(int64_t ticks);

// Renders the playback as an asciicast v2 recording: a header line for an
// 80 x 25 terminal, then one output event for every tick whose drawing changes
// the screen (cursor moves, SGR colours, CP437 glyphs as UTF-8), timed at
// tick x 0.01 s, and a closing event that resets the colours when playback
// ends. The screen starts cleared; cue frames beyond the movie's own frames
// show as zero cells, as in a store nothing else was loaded into.
std::string exportAsciicast(const MovieData& movie);
