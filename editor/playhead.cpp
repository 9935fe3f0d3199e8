/*
 * Answers what the editor shows at a tick. PlayheadScreen paints it with a TimelinePainter built
 * once from the movie and kept until invalidate(). cellOwner replays the cue rules to find the
 * last cue that wrote a cell, and withOnionSkin lays an earlier frame's glyphs over a frame. A
 * space and byte 0 both count as blank throughout.
 */
#include "editor/playhead.h"

#include <algorithm>

#include "movie/timeline.h"

namespace {

bool isBlank(const Cell& c) { return c.ch == ' ' || c.ch == 0; }

} // namespace

Frame PlayheadScreen::screenAt(const MovieData& movie, int64_t tick) {
    // The painter is built from the movie given the first time; later calls use it until
    // invalidate(), whatever movie they pass.
    if (!painter_)
        painter_ = std::make_unique<TimelinePainter>(movie.frames.data(), movie.frames.size(), movie.width,
                                                     movie.height, movie.cues);
    Frame screen = clearedScreen();
    // A negative tick paints as tick 0.
    painter_->paint(screen, 0, std::max<int64_t>(tick, 0));
    return screen;
}

std::optional<size_t> cellOwner(const MovieData& movie, int64_t tick, int row, int col) {
    if (row < 0 || col < 0 || uint32_t(row) >= std::min<uint32_t>(movie.height, SCREEN_ROWS) ||
        uint32_t(col) >= std::min<uint32_t>(movie.width, SCREEN_COLS))
        return std::nullopt;
    // The cell keeps the last write: from the cue drawn at the latest tick,
    // the latest in the list within that tick.
    std::optional<size_t> owner;
    int64_t ownerTick = -1;
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        const Cue& c = movie.cues[i];
        // Skips cues that cannot have drawn by `tick`: a frame number out of range, start after
        // end, an end before 0, or a start after the tick.
        if (c.frame < 0 || c.frame >= MAX_FRAMES || c.start > c.end || c.end < 0 || c.start > tick) continue;
        // A cue still running drew last at `tick`, one already ended at its end: with start 2 and
        // end 9, at tick 5 it counts as drawn at 5.
        int64_t drawn = std::min<int64_t>(c.end, tick);
        // Equal ticks pass, so the later cue in the list wins a tie.
        if (drawn < ownerTick) continue;
        // A cue that skips blanks writes nothing where its frame is blank, so it cannot own that
        // cell.
        if (c.flags & CUE_SKIP_BLANKS) {
            if (size_t(c.frame) >= movie.frames.size()) continue; // zero cells are blank
            if (isBlank(movie.frames[size_t(c.frame)].at(row, col))) continue;
        }
        owner = i;
        ownerTick = drawn;
    }
    return owner;
}

// ticksPlayed less one: a movie that plays 0 ticks gives -1.
int64_t lastPlayheadTick(const MovieData& movie) { return ticksPlayed(movie) - 1; }

Frame withOnionSkin(const Frame& current, const Frame& previous) {
    Frame shown = current;
    for (int col = 0; col < SCREEN_COLS; ++col)
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            Cell& cell = shown.at(row, col);
            const Cell& under = previous.at(row, col);
            if (isBlank(cell) && !isBlank(under))
                cell = {under.ch, ONION_COLOURS.fg, cell.bg, ONION_COLOURS.bright};
        }
    return shown;
}
