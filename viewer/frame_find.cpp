/*
 * Remembers the last search text and moves currentFrame to frames that hold it. find sets the text
 * and searches forward, and again repeats the search in either direction from the current frame.
 * markMatches swaps the fg and bg colours of matching screen cells while shown_ is set.
 */
#include "viewer/frame_find.h"

#include "movie/movie.h"
#include "screen/screen.h"
#include "viewer/view.h"

std::string FrameFind::find(const std::string& typed) {
    if (typed.empty()) return {};
    text_ = SearchText::smartCase(cp437ForDisplay(typed));
    return again(true);
}

std::string FrameFind::again(bool forward) {
    if (!text_) return {};
    int frame = findFrame(movie.frames, movie.frameCount, movie.width, movie.height, *text_,
                          int(currentFrame), forward);
    // A failed search leaves currentFrame and shown_ as they were.
    if (frame < 0) return "not found: " + text_->text();
    currentFrame = uint32_t(frame);
    shown_ = true;
    return {};
}

void FrameFind::markMatches() const {
    if (!shown_ || !text_) return;
    const Frame& frame = movie.frames[currentFrame % MAX_FRAMES];
    for (auto [row, col] : matchCells(frame, movie.width, movie.height, *text_)) {
        Cell& c = screenCells.at(row, col);
        std::swap(c.fg, c.bg);
    }
}
