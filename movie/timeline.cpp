#include "movie/timeline.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <vector>

namespace {

// The largest cue end, or -1 when there are no cues.
int64_t latestEnd(const MovieData& movie) {
    int64_t latest = -1;
    for (const Cue& c : movie.cues) latest = std::max<int64_t>(latest, c.end);
    return latest;
}

bool frameInStore(const Cue& c) { return c.frame >= 0 && c.frame < MAX_FRAMES; }

// Whether playback whose last tick is `lastTick` draws `cue`; callers over
// many cues compute `lastTick` once, as it scans every cue.
bool drawnUpTo(const Cue& cue, int64_t lastTick) {
    return frameInStore(cue) && cue.start <= cue.end && cue.end >= 0 && cue.start <= lastTick;
}

// Draws `cue`, list position `index`, over `screen` as one tick of playback
// does, marking the cells it writes in `owners`.
void drawCue(const MovieData& movie, const Cue& cue, int32_t index, Frame& screen, CellOwners& owners) {
    static const Frame zero{};
    const Frame& frame = size_t(cue.frame) < movie.frames.size() ? movie.frames[size_t(cue.frame)] : zero;
    for (uint32_t col = 0; col < movie.width && col < uint32_t(SCREEN_COLS); ++col)
        for (uint32_t row = 0; row < movie.height && row < uint32_t(SCREEN_ROWS); ++row) {
            const Cell& cell = frame.at(int(row), int(col));
            if ((cue.flags & CUE_SKIP_BLANKS) && (cell.ch == ' ' || cell.ch == 0)) continue;
            screen.at(int(row), int(col)) = cell;
            owners[col][row] = index;
        }
}

} // namespace

int64_t ticksPlayed(const MovieData& movie) {
    int64_t latest = latestEnd(movie);
    if (latest < 0) return 1;
    // Tick INT_MAX has no successor, so playback ends there.
    return std::min<int64_t>(latest + 2, int64_t(INT_MAX) + 1);
}

bool cueIsDrawn(const MovieData& movie, const Cue& cue) { return drawnUpTo(cue, ticksPlayed(movie) - 1); }

std::string tickSeconds(int64_t ticks) {
    std::string sign = ticks < 0 ? "-" : "";
    uint64_t t = ticks < 0 ? uint64_t(-ticks) : uint64_t(ticks);
    std::string cents = std::to_string(t % 100);
    if (cents.size() < 2) cents = "0" + cents;
    return sign + std::to_string(t / 100) + "." + cents;
}

void sweepScreens(const MovieData& movie, const std::function<void(int64_t, const Frame&)>& onScreen) {
    sweepOwnedScreens(movie,
                      [&](int64_t tick, const Frame& screen, const CellOwners&) { onScreen(tick, screen); });
}

void sweepOwnedScreens(const MovieData& movie,
                       const std::function<void(int64_t, const Frame&, const CellOwners&)>& onScreen) {
    int64_t played = ticksPlayed(movie);
    // The screen changes only where the set of cues on screen changes: a
    // tick that draws the same cues as the tick before leaves it as it was.
    struct Change {
        int64_t tick;
        uint32_t cue; // a cue count is a 32-bit field
        bool on;
    };
    std::vector<Change> changes;
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        const Cue& c = movie.cues[i];
        if (!drawnUpTo(c, played - 1)) continue;
        changes.push_back({std::max<int64_t>(c.start, 0), uint32_t(i), true});
        changes.push_back({int64_t(c.end) + 1, uint32_t(i), false});
    }
    std::sort(changes.begin(), changes.end(),
              [](const Change& a, const Change& b) { return a.tick < b.tick; });

    Frame screen = clearedScreen();
    CellOwners owners;
    for (auto& column : owners) column.fill(-1);
    std::set<uint32_t> onScreenCues; // in list order, the order they are drawn in
    for (size_t i = 0; i < changes.size();) {
        int64_t t = changes[i].tick;
        if (t >= played) break;
        for (; i < changes.size() && changes[i].tick == t; ++i) {
            if (changes[i].on)
                onScreenCues.insert(changes[i].cue);
            else
                onScreenCues.erase(changes[i].cue);
        }
        // Every cue covers the same cells, so an opaque one hides all before it.
        auto first = onScreenCues.end();
        while (first != onScreenCues.begin()) {
            --first;
            if (!(movie.cues[*first].flags & CUE_SKIP_BLANKS)) break;
        }
        for (auto it = first; it != onScreenCues.end(); ++it)
            drawCue(movie, movie.cues[*it], int32_t(*it), screen, owners);
        onScreen(t, screen, owners);
    }
}

Frame clearedScreen() {
    Frame screen;
    for (auto& column : screen.cells)
        for (Cell& cell : column) cell = {' ', 0, 0, 0};
    return screen;
}

Frame screenAtTick(const MovieData& movie, int64_t tick) {
    Frame shown = clearedScreen();
    sweepScreens(movie, [&](int64_t t, const Frame& screen) {
        if (t <= tick) shown = screen;
    });
    return shown;
}

bool parseFixedPoint(const std::string& text, int maxDecimals, int64_t limit, int64_t& scaled) {
    int64_t whole = 0, fraction = 0;
    int decimals = -1; // -1: no point yet
    bool digits = false;
    for (char c : text) {
        if (c == '.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9') return false;
        digits = true;
        if (decimals >= 0) {
            if (++decimals > maxDecimals) return false;
            fraction = fraction * 10 + (c - '0');
        } else {
            whole = whole * 10 + (c - '0');
            if (whole > limit) return false;
        }
    }
    if (!digits) return false;
    for (int d = std::max(decimals, 0); d < maxDecimals; ++d) fraction *= 10;
    int64_t scale = 1;
    for (int d = 0; d < maxDecimals; ++d) scale *= 10;
    scaled = whole * scale + fraction;
    return scaled <= limit;
}

bool parseTickText(const std::string& text, int64_t& tick) {
    if (!text.empty() && text.back() == 's')
        return parseFixedPoint(text.substr(0, text.size() - 1), 2, INT32_MAX, tick);
    return parseFixedPoint(text, 0, INT32_MAX, tick);
}
