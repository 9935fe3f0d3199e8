/*
 * Keeps cue frame numbers in step with the frame store. insertFrame, removeFrame and swapFrames
 * move each cue whose frame's index changes, and restoreFrame undoes removeFrame from the
 * RemovedFrame it returned. Cues with a negative frame are left alone by all of them.
 */
#include "editor/frames.h"

#include <algorithm>

Frame blankFrame() {
    Frame f;
    for (auto& column : f.cells)
        for (Cell& c : column) c = {' ', 7, 0, 0};
    return f;
}

std::string frameInsertRefusal(const MovieData& movie) {
    if (movie.frames.size() >= size_t(MAX_FRAMES))
        return "the movie already has " + std::to_string(MAX_FRAMES) + " frames, the most it can hold";
    return {};
}

void insertFrame(MovieData& movie, size_t at, const Frame& frame) {
    // `frame` may be one of the store's own, which growing the store moves.
    const Frame copy = frame;
    // One allocation for the whole store, so that later inserts only move frames.
    if (movie.frames.capacity() < size_t(MAX_FRAMES)) movie.frames.reserve(size_t(MAX_FRAMES));
    movie.frames.insert(movie.frames.begin() + std::ptrdiff_t(at), copy);
    movie.frameCount = int32_t(movie.frames.size());
    for (Cue& c : movie.cues)
        if (c.frame >= 0 && size_t(c.frame) >= at && c.frame < INT16_MAX) ++c.frame;
}

size_t cuesShowing(const MovieData& movie, size_t index) {
    return size_t(std::count_if(movie.cues.begin(), movie.cues.end(),
                                [&](const Cue& c) { return c.frame >= 0 && size_t(c.frame) == index; }));
}

RemovedFrame removeFrame(MovieData& movie, size_t index) {
    RemovedFrame removed;
    removed.index = index;
    // Copied before the erase, which shifts the later frames down over it.
    removed.frame = movie.frames[index];
    movie.frames.erase(movie.frames.begin() + std::ptrdiff_t(index));
    movie.frameCount = int32_t(movie.frames.size());
    size_t kept = 0;
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        Cue c = movie.cues[i];
        // A cue showing the removed frame is saved with i, its index in the old list, which
        // restoreFrame needs to put it back in order.
        if (c.frame >= 0 && size_t(c.frame) == index) {
            removed.cues.emplace_back(i, c);
            continue;
        }
        if (c.frame >= 0 && size_t(c.frame) > index) --c.frame;
        // Compacts the list in place: surviving cues keep their order, `kept` counting them.
        movie.cues[kept++] = c;
    }
    movie.cues.resize(kept);
    return removed;
}

void restoreFrame(MovieData& movie, const RemovedFrame& removed) {
    // The insert moves the kept cues' frames back one later, so only the removed cues are missing.
    insertFrame(movie, removed.index, removed.frame);
    if (removed.cues.empty()) return;
    // One merge puts every removed cue back at its old place.
    std::vector<Cue> merged;
    merged.reserve(movie.cues.size() + removed.cues.size());
    size_t from = 0;
    for (const auto& [place, cue] : removed.cues) {
        while (merged.size() < place && from < movie.cues.size()) merged.push_back(movie.cues[from++]);
        merged.push_back(cue);
    }
    merged.insert(merged.end(), movie.cues.begin() + std::ptrdiff_t(from), movie.cues.end());
    movie.cues = std::move(merged);
}

void swapFrames(MovieData& movie, size_t index) {
    std::swap(movie.frames[index], movie.frames[index + 1]);
    for (Cue& c : movie.cues) {
        if (c.frame < 0) continue;
        // One cue showing `index` now shows `index + 1` and the other way round, so a second call
        // undoes the first.
        if (size_t(c.frame) == index)
            ++c.frame;
        else if (size_t(c.frame) == index + 1)
            --c.frame;
    }
}
