// The timeline as an asciicast v2 recording.
#pragma once
#include <functional>
#include <string>

#include "movie/reader.h"

// Renders the playback as an asciicast v2 recording: a header line for an
// 80 x 25 terminal, then one output event for every tick whose drawing changes
// the screen (cursor moves, SGR colours, CP437 glyphs as UTF-8), timed at
// tick x 0.01 s, and a closing event that resets the colours when playback
// ends. The screen starts cleared; cue frames beyond the movie's own frames
// show as zero cells, as in a store nothing else was loaded into.
std::string exportAsciicast(const MovieData& movie);

// The recording exportAsciicast makes, handed to `write` a line at a time as
// the sweep reaches each change, so memory does not grow with the timeline.
void streamAsciicast(const MovieData& movie, const std::function<void(const std::string& line)>& write);
