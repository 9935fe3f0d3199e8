// Joining movies' timelines one after another.
#pragma once
#include <string>
#include <vector>

#include "movie/reader.h"

// A movie to join and the name its refusals use.
struct JoinPart {
    const MovieData* movie = nullptr;
    std::string name;
};

// `parts` played one after another into `out`: each timeline (ticks 0 to its
// latest cue end) starts at the tick after the previous one's, and every one
// of its ticks shows the screen it showed alone (a cue of one tick shows the
// first screen where the cues alone would draw over what came before).
// Identical frames are stored once. The first movie's string tables are
// kept, with the markers of the others added, moved with their ticks.
// Cues that never draw are dropped from all but the first.
// Refused, with `why`: no parts, a part without cues, parts of different
// widths or heights (naming both sizes), more than 1000 frames in all
// (naming how many), and a timeline past the largest tick.
bool joinMovies(const std::vector<JoinPart>& parts, MovieData& out, std::string& why);
