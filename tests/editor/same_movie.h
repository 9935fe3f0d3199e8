// Whether two movies are the same, frame bytes included.
#pragma once
#include <cstring>

#include "movie/reader.h"

// The sizes, cues and both string tables are compared first, then each frame's raw bytes with
// memcmp, so two frames match only when every byte of both Frame objects is the same.
inline bool sameMovie(const MovieData& a, const MovieData& b) {
    if (a.frameCount != b.frameCount || a.width != b.width || a.height != b.height || a.cues != b.cues ||
        a.stringTable1 != b.stringTable1 || a.stringTable2 != b.stringTable2 ||
        a.frames.size() != b.frames.size())
        return false;
    for (size_t i = 0; i < a.frames.size(); ++i)
        if (std::memcmp(&a.frames[i], &b.frames[i], sizeof(Frame)) != 0) return false;
    return true;
}
