#include "import/screen_movie.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A 64-bit hash of the screen's bytes, a word at a time: screens with the
// same hash are taken to be the same screen.
uint64_t screenHash(const Frame& screen) {
    static_assert(sizeof(Frame) % 8 == 0);
    const auto* p = reinterpret_cast<const unsigned char*>(&screen);
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < sizeof(Frame); i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = std::rotl(h ^ word, 27) * 0xC2B2AE3D27D4EB4Full;
    }
    return h ^ (h >> 31);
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

// The smallest step that can fit: a change whose span is at least `step`
// ticks always holds a multiple of it, so no step up to the span of the
// change that brings in the 1001st distinct screen (longest spans first,
// with the always-kept last change) can fit.
int64_t firstStepWorthTrying(const std::vector<Change>& changes, size_t idCount) {
    std::vector<size_t> order(changes.size() - 1);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto span = [&](size_t i) { return changes[i + 1].tick - changes[i].tick; };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return span(a) > span(b); });
    std::vector<bool> seen(idCount);
    seen[changes.back().id] = true;
    size_t count = 1;
    for (size_t i : order) {
        if (seen[changes[i].id]) continue;
        seen[changes[i].id] = true;
        if (++count > size_t(MAX_FRAMES)) return std::max<int64_t>(span(i) + 1, 2);
    }
    return 2;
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
        // After many tries the step grows by 1/256 a try, so the search ends
        // on time with a step close to the smallest.
        constexpr int EXACT_TRIES = 4096;
        stats.step = firstStepWorthTrying(log.changes, log.ids.size());
        for (int tries = 0;; ++tries) {
            runs = sampled(log.changes, stats.step);
            if (distinctIn(runs, log.ids.size()) <= size_t(MAX_FRAMES) || stats.step >= span) break;
            stats.step += tries < EXACT_TRIES ? 1 : std::max<int64_t>(1, stats.step / 256);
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
