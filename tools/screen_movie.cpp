#include "tools/screen_movie.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A 64-bit hash of the screen's bytes, a word at a time: screens with the
// same hash are taken to be the same screen. Each step is a bijection of the
// state, so screens that differ in one word never collide.
uint64_t screenHash(const Frame& screen) {
    uint64_t h = 0xcbf29ce484222325ull;
    const auto* p = reinterpret_cast<const unsigned char*>(&screen);
    static_assert(sizeof(Frame) % sizeof(uint64_t) == 0);
    for (size_t i = 0; i < sizeof(Frame); i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    return h;
}

// One run of the source's screen: from `tick` on it shows screen number `id`.
struct Change {
    int64_t tick;
    uint32_t id;
};

// Records the source's changes, one per tick, with equal neighbours merged;
// numbers each distinct screen in order of first appearance.
class ChangeLog {
  public:
    std::vector<Change> changes;
    std::unordered_map<uint64_t, uint32_t> ids;

    // Notes that `screen` stands at the end of `tick`.
    void add(int64_t tick, const Frame& screen) {
        uint64_t h = screenHash(screen);
        auto [it, fresh] = ids.try_emplace(h, uint32_t(ids.size()));
        uint32_t id = it->second;
        if (!changes.empty() && changes.back().tick == tick) changes.pop_back();
        if (!changes.empty() && changes.back().id == id) return;
        changes.push_back({tick, id});
    }
};

// The runs the movie shows when it samples every `step` ticks: change i is
// kept when a multiple of `step` falls inside its span, starting at that
// multiple; the last change is always kept, at its own tick.
std::vector<Change> sampled(const std::vector<Change>& changes, int64_t step) {
    if (step == 1) return changes;
    std::vector<Change> runs;
    for (size_t i = 0; i < changes.size(); ++i) {
        int64_t start = (changes[i].tick + step - 1) / step * step;
        bool last = i + 1 == changes.size();
        if (last && start != changes[i].tick) start = changes[i].tick;
        if (!last && start >= changes[i + 1].tick) continue;
        if (!runs.empty() && runs.back().id == changes[i].id) continue;
        runs.push_back({start, changes[i].id});
    }
    return runs;
}

// How many distinct screens `runs` shows.
size_t distinctIn(const std::vector<Change>& runs, size_t idCount) {
    std::vector<bool> seen(idCount);
    size_t count = 0;
    for (const Change& c : runs)
        if (!seen[c.id]) {
            seen[c.id] = true;
            ++count;
        }
    return count;
}

int32_t clampTick(int64_t tick) { return int32_t(std::clamp<int64_t>(tick, 0, INT_MAX)); }

} // namespace

ScreenMovieStats buildScreenMovie(const ScreenReplay& replay, int64_t endTick, MovieData& out) {
    ChangeLog log;
    replay([&](int64_t tick, const Frame& screen) { log.add(tick, screen); });
    ScreenMovieStats stats;
    stats.distinct = distinctIn(log.changes, log.ids.size());
    std::vector<Change> runs = log.changes;
    if (stats.distinct > size_t(MAX_FRAMES)) {
        int64_t span = std::max<int64_t>(endTick, log.changes.back().tick) + 1;
        for (stats.step = 2;; ++stats.step) {
            runs = sampled(log.changes, stats.step);
            if (distinctIn(runs, log.ids.size()) <= size_t(MAX_FRAMES) || stats.step >= span) break;
        }
    }

    // Frame numbers for the screens the runs show, in order of first use.
    std::vector<int32_t> frameOf(log.ids.size(), -1);
    int32_t frames = 0;
    for (const Change& r : runs)
        if (frameOf[r.id] < 0) frameOf[r.id] = frames++;
    out.frames.assign(size_t(frames), Frame{});
    out.frameCount = frames;
    std::vector<bool> stored(static_cast<size_t>(frames));
    replay([&](int64_t, const Frame& screen) {
        auto it = log.ids.find(screenHash(screen));
        if (it == log.ids.end()) return;
        int32_t f = frameOf[it->second];
        if (f < 0 || stored[size_t(f)]) return;
        std::memcpy(&out.frames[size_t(f)], &screen, sizeof(Frame));
        stored[size_t(f)] = true;
    });

    out.cues.clear();
    for (size_t i = 0; i < runs.size(); ++i) {
        Cue cue;
        cue.frame = int16_t(frameOf[runs[i].id]);
        cue.start = clampTick(runs[i].tick);
        cue.end = clampTick(i + 1 < runs.size() ? runs[i + 1].tick - 1 : std::max(endTick, runs[i].tick));
        out.cues.push_back(cue);
    }
    return stats;
}
