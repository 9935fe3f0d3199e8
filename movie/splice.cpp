/*
 * Stores frames, keeping identical shared ones once by hashing each frame's raw bytes and
 * confirming byte for byte, and appends a one-tick cue where the painted screen at a tick differs
 * from the one wanted on its shown cells.
 */
#include "movie/splice.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#include "movie/seek.h"
#include "movie/timeline.h"

namespace {

size_t frameHash(const Frame& frame) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(&frame), sizeof frame));
}

// Compares only the shown width x height corner, so differences outside it never add a bridge.
bool sameShown(const Frame& a, const Frame& b, uint32_t width, uint32_t height) {
    for (int col = 0; col < int(std::min<uint32_t>(width, SCREEN_COLS)); ++col)
        for (int row = 0; row < int(std::min<uint32_t>(height, SCREEN_ROWS)); ++row)
            if (!(a.at(row, col) == b.at(row, col))) return false;
    return true;
}

} // namespace

bool sameFrame(const Frame& a, const Frame& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

size_t FrameStore::add(const Frame& frame, bool shared) {
    size_t hash = frameHash(frame);
    if (shared) {
        // Hashes can collide, so every entry with this hash is compared before one is reused.
        auto [first, last] = byHash_.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (sameFrame(frames_[it->second], frame)) return it->second;
        byHash_.emplace(hash, frames_.size());
    }
    frames_.push_back(frame);
    return frames_.size() - 1;
}

Frame screenAt(const std::vector<Frame>& frames, uint32_t width, uint32_t height,
               const std::vector<Cue>& cues, int64_t tick) {
    Frame screen = clearedScreen();
    TimelinePainter(frames.data(), frames.size(), width, height, cues).paint(screen, 0, tick);
    return screen;
}

bool bridgeScreen(FrameStore& store, uint32_t width, uint32_t height, std::vector<Cue>& cues, int64_t tick,
                  const Frame& wanted) {
    if (sameShown(screenAt(store.frames(), width, height, cues, tick), wanted, width, height)) return false;
    Cue bridge;
    bridge.frame = int16_t(store.add(wanted, true));
    // Start equals end, so the cue draws at that one tick only.
    bridge.start = bridge.end = int32_t(tick);
    cues.push_back(bridge);
    return true;
}
