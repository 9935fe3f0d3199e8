// The screen playback shows after any run of ticks, computed from the cues
// directly instead of drawing tick after tick.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/movie.h"

// Answers "what does the screen hold once ticks first..last have been
// played over it?" for one movie's frames, size and cues, in time
// proportional to the cues (not the ticks), and far less when the later
// cues cover the screen. The frames and cues must outlive it unchanged.
class TimelinePainter {
  public:
    static constexpr size_t WORDS = (SCREEN_COLS * SCREEN_ROWS + 63) / 64;
    // One bit a cell, in a Frame's order.
    using Mask = std::array<uint64_t, WORDS>;

    // `frames` holds `frameCount` frames; a cue naming one beyond them
    // draws all-zero cells, one outside 0-999 nothing.
    TimelinePainter(const Frame* frames, size_t frameCount, uint32_t width, uint32_t height,
                    const std::vector<Cue>& cues);

    // Draws over `screen` what playing ticks first..last (both inclusive,
    // first >= 0) draws, with every cue covering a tick drawn in list order
    // and blanks skipped where a cue asks; returns whether any cue drew.
    bool paint(Frame& screen, int64_t first, int64_t last) const;

    // The ticks at or after 0 where the set of cues being drawn changes
    // (starts and the ticks after ends), ascending; the screen can change
    // only at these ticks and at tick 0.
    const std::vector<int64_t>& changeTicks() const { return changeTicks_; }

    const std::vector<Cue>& cues() const { return cues_; }
    // Whether cue `i` draws at all: a frame in the store, start <= end, end >= 0.
    bool drawable(size_t i) const;

    // Cells a search's sweep remembers between ticks: which cue wrote each
    // cell at the last tick drawn.
    struct Owners {
        std::vector<Mask> owned;     // per cue
        std::vector<uint64_t> drawn; // per cue: the sweep step that last drew it
        uint64_t step = 0;
    };
    Owners owners() const {
        return {std::vector<Mask>(cues_.size()), std::vector<uint64_t>(cues_.size()), 0};
    }
    // Draws over `screen`, the screen at the tick before, one tick at which
    // exactly the cues `drawn` (list positions, ascending) are drawn;
    // `owners` carries over from one call to the next of a sweep. Returns a
    // mask of the rows whose cells changed (bit r for row r).
    uint32_t drawTick(Frame& screen, const std::vector<uint32_t>& drawn, Owners& owners) const;

  private:
    // The cells cue `i` writes: the visible area, less its frame's blanks
    // when the cue skips them.
    const Mask& writes(size_t i) const;
    // The cells of row `row`.
    static const Mask& rowMask(int row);
    // Copies the cells of `mask` from cue `i`'s frame into `screen`.
    void copyCells(size_t i, const Mask& mask, Frame& screen) const;

    const Frame* frames_;
    size_t frameCount_;
    const std::vector<Cue>& cues_;
    Mask visible_{};
    // Per frame used by a blank-skipping cue: its non-blank visible cells.
    std::vector<Mask> solid_;
    std::vector<int32_t> solidIndex_; // frame -> index into solid_, -1 when none
    // Drawable cues (a frame in the store, start <= end, end >= 0) by end,
    // then by list position.
    std::vector<uint32_t> byEnd_;
    std::vector<int64_t> changeTicks_;
};
