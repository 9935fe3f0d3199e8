// What cutting and joining timelines share: a store of frames that keeps
// identical frames once, and the cue that restores the screen playback
// showed where two stretches of timeline now meet.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "movie/reader.h"

// Frames gathered for a new movie; a frame added with `shared` is stored
// once with every identical frame also added with `shared`.
class FrameStore {
  public:
    // The index `frame` has in the store.
    size_t add(const Frame& frame, bool shared);
    size_t size() const { return frames_.size(); }
    std::vector<Frame>& frames() { return frames_; }

  private:
    std::vector<Frame> frames_;
    std::unordered_multimap<size_t, size_t> byHash_; // shared frames only
};

bool sameFrame(const Frame& a, const Frame& b);

// The screen playback of `frames` and `cues` shows at the end of `tick`.
Frame screenAt(const std::vector<Frame>& frames, uint32_t width, uint32_t height,
               const std::vector<Cue>& cues, int64_t tick);

// Where `cues` over `frames` reach tick `tick` showing something other than
// `wanted` (compared on the `width` x `height` cells shown), appends a cue
// drawn over all others at that one tick showing `wanted`, kept in `store`;
// `frames` are the store's frames. Returns whether a cue was added.
bool bridgeScreen(FrameStore& store, uint32_t width, uint32_t height, std::vector<Cue>& cues, int64_t tick,
                  const Frame& wanted);
