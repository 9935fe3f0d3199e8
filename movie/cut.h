// Cutting ticks out of a movie's timeline so that every tick left plays the
// screen it played before.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "movie/reader.h"

// A cut worked out against a movie: what it becomes.
struct CutPlan {
    std::vector<Cue> cues;        // the new list, naming frames of the new store
    StringTable stringTable1;     // with its markers moved
    std::vector<bool> keptFrames; // per old frame: whether it stays (in order)
    std::vector<Frame> added;     // frames added after the kept ones
};

// Plans cutting ticks `from` to `to` (`to` not included) out of `movie`'s
// timeline, or with `keep` keeping only those ticks, from tick 0.
//
// The timeline is ticks 0 to the latest cue end. Cues wholly inside the
// range go, cues overlapping it are shortened to the part outside, and later
// cues move back by to - from; markers inside go and later ones move the
// same. At every tick left, playback shows the screen it showed at the
// matching tick before: where the ticks before and after the range now meet,
// a cue of one tick shows the screen playback showed there, when the cues
// alone would not. A cue of no frame keeps the time that a held screen at the
// end lasted. Frames that a cue showed and none shows any more are dropped
// and the rest keep their order; a movie without cues keeps its frames.
//
// Refused, with `why`: an empty range, a range after the timeline's end, one
// that leaves no tick, and a cut that needs a frame beyond the 1000.
bool planCut(const MovieData& movie, int64_t from, int64_t to, bool keep, CutPlan& plan, std::string& why);

// Makes `movie` what `plan` says.
void applyCut(MovieData& movie, CutPlan plan);
