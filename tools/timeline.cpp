#include "tools/timeline.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "screen/cp437.h"

namespace {

// PC colour numbers (blue = 1) to ANSI colour numbers (red = 1).
constexpr int PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

// Draws `cue`'s frame over `screen`, as one tick of playback does.
void drawCue(const MovieData& movie, const Cue& cue, Frame& screen) {
    static const Frame zero{};
    const Frame& frame = size_t(cue.frame) < movie.frames.size() ? movie.frames[size_t(cue.frame)] : zero;
    for (uint32_t col = 0; col < movie.width && col < uint32_t(SCREEN_COLS); ++col)
        for (uint32_t row = 0; row < movie.height && row < uint32_t(SCREEN_ROWS); ++row) {
            const Cell& cell = frame.at(int(row), int(col));
            if ((cue.flags & CUE_SKIP_BLANKS) && (cell.ch == ' ' || cell.ch == 0)) continue;
            screen.at(int(row), int(col)) = cell;
        }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The SGR sequence that selects `cell`'s colours from scratch. A bright
// foreground is one of the bright colours (SGR 90-97), not bold: many
// terminals draw bold text without brightening its colour.
std::string sgrFor(const Cell& cell) {
    std::string s = "\x1b[0";
    s += (cell.bright ? ";9" : ";3") + std::to_string(PC_TO_ANSI[cell.fg & 7]);
    s += ";4" + std::to_string(PC_TO_ANSI[cell.bg & 7]) + "m";
    return s;
}

// Whether two cells select the same colours; the terminal sees 3 bits of each.
bool sameColours(const Cell& a, const Cell& b) {
    return (a.fg & 7) == (b.fg & 7) && (a.bg & 7) == (b.bg & 7) && bool(a.bright) == bool(b.bright);
}

// Whether two cells look alike: byte 0 shows as a space.
bool sameLook(const Cell& a, const Cell& b) {
    return sameColours(a, b) && cp437ToUnicode(a.ch) == cp437ToUnicode(b.ch);
}

// Terminal output that turns `from` into `to`, writing only changed cells.
std::string screenDiff(const Frame& from, const Frame& to, Cell& pen, bool& penKnown) {
    std::string out;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        int cursorCol = -1;
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const Cell& cell = to.at(row, col);
            if (sameLook(cell, from.at(row, col))) continue;
            if (col != cursorCol)
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
            if (!penKnown || !sameColours(pen, cell)) out += sgrFor(cell);
            pen = cell;
            penKnown = true;
            appendUtf8(out, cp437ToUnicode(cell.ch));
            cursorCol = col + 1;
        }
    }
    return out;
}

// `s`, which must be UTF-8, as a JSON string literal.
std::string jsonString(const std::string& s) { return nlohmann::json(s).dump(); }

std::string event(int64_t tick, const std::string& data) {
    // Appended piece by piece: GCC 12's -Wrestrict misreads an inlined
    // `"[" + std::string` as an overlapping copy.
    std::string line = "[";
    line.append(tickSeconds(tick)).append(", \"o\", ").append(jsonString(data)).append("]\n");
    return line;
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
        for (auto it = first; it != onScreenCues.end(); ++it) drawCue(movie, movie.cues[*it], screen);
        onScreen(t, screen);
    }
}

Frame clearedScreen() {
    Frame screen;
    for (auto& column : screen.cells)
        for (Cell& cell : column) cell = {' ', 0, 0, 0};
    return screen;
}

std::string exportAsciicast(const MovieData& movie) {
    std::string out;
    streamAsciicast(movie, [&](const std::string& line) { out += line; });
    return out;
}

void streamAsciicast(const MovieData& movie, const std::function<void(const std::string& line)>& write) {
    write("{\"version\": 2, \"width\": 80, \"height\": 25}\n");
    Frame shown = clearedScreen();
    Cell pen{};
    bool penKnown = false;
    bool cleared = false;
    sweepScreens(movie, [&](int64_t t, const Frame& next) {
        std::string diff = screenDiff(shown, next, pen, penKnown);
        shown = next;
        if (diff.empty()) return;
        if (!cleared) diff = "\x1b[?25l\x1b[0m\x1b[2J" + diff;
        cleared = true;
        write(event(t, diff));
    });
    write(event(ticksPlayed(movie), "\x1b[0m\x1b[?25h"));
}
