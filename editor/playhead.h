// What the editor shows of the timeline: the screen at the playhead, which
// cue owns a cell there, and the onion skin over a frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "movie/reader.h"
#include "movie/seek.h"

// The screen at the end of tick `tick`, exactly as playback jumping there
// from a cleared screen shows it. Holds an index of the cues: call
// invalidate() after any change to the movie's frames, size or cues.
class PlayheadScreen {
  public:
    Frame screenAt(const MovieData& movie, int64_t tick);
    void invalidate() { painter_.reset(); }

  private:
    std::unique_ptr<TimelinePainter> painter_;
};

// The cue whose frame the screen at `tick` shows in cell (row, col): the
// last one to draw there. nullopt when no cue drew there.
std::optional<size_t> cellOwner(const MovieData& movie, int64_t tick, int row, int col);

// The last tick of the timeline as the panel moves over it: the first tick
// after the latest cue end, as playback runs.
int64_t lastPlayheadTick(const MovieData& movie);

// The dark grey onion skin's colour: colour 0 with the bright flag.
inline constexpr Cell ONION_COLOURS{0, 0, 0, 1};

// `current` with `previous`'s non-blank glyphs shown in dark grey in
// current's blank cells (a space or 0), on those cells' own background.
Frame withOnionSkin(const Frame& current, const Frame& previous);
