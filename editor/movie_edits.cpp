/*
 * Holds the out-of-line members of ValuesChanged and RangeCut. RangeCut's apply and revert both
 * swap the cues and string table 1 with the plan's, so each call leaves the movie's former ones in
 * plan_ for the other.
 */
#include "editor/movie_edits.h"

size_t ValuesChanged::bytes() const {
    size_t n = sizeof(*this) + table1_.entries.capacity() * sizeof(table1_.entries[0]);
    // Each present entry adds its capacity; a null one only its slot, counted above.
    for (const auto& e : table1_.entries)
        if (e) n += e->capacity();
    return n;
}

void RangeCut::apply(MovieData& movie) {
    removed_.clear();
    std::vector<Frame> kept;
    for (size_t f = 0; f < movie.frames.size(); ++f)
        if (f < plan_.keptFrames.size() && !plan_.keptFrames[f])
            removed_.emplace_back(f, movie.frames[f]);
        else
            kept.push_back(movie.frames[f]);
    kept.insert(kept.end(), plan_.added.begin(), plan_.added.end());
    movie.frames = std::move(kept);
    movie.frameCount = int32_t(movie.frames.size());
    std::swap(movie.cues, plan_.cues);
    std::swap(movie.stringTable1, plan_.stringTable1);
}

void RangeCut::revert(MovieData& movie) {
    // The plan's frames are last, so dropping that many leaves the kept frames; inserting the
    // removed ones in ascending index order puts each back at its old place.
    movie.frames.resize(movie.frames.size() - plan_.added.size());
    for (auto& [index, frame] : removed_)
        movie.frames.insert(movie.frames.begin() + std::ptrdiff_t(index), frame);
    removed_.clear();
    movie.frameCount = int32_t(movie.frames.size());
    std::swap(movie.cues, plan_.cues);
    std::swap(movie.stringTable1, plan_.stringTable1);
}

size_t RangeCut::bytes() const {
    size_t n = sizeof(*this) + plan_.cues.capacity() * sizeof(Cue) + plan_.keptFrames.capacity() / 8 +
               (plan_.added.capacity() + removed_.capacity()) * sizeof(Frame);
    for (const auto& e : plan_.stringTable1.entries) n += sizeof(e) + (e ? e->capacity() : 0);
    return n;
}
