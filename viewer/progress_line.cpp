/*
 * Builds the playback line shown outside the screen and maps pan keys to window moves.
 * progressText puts the state and times (timeText) in a head, an optional label, a bar whose fill
 * and markers share one tick-to-cell mapping, and a speed tail (speedText), then pads or cuts the
 * result to the width.
 */
#include "viewer/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "movie/timeline.h"
#include "screen/layout.h"

namespace {

constexpr char BAR_DONE = char(0xDB); // full block
constexpr char BAR_TODO = char(0xB0); // light shade
constexpr char BAR_MARKER = '|';
// Shift+Left and Shift+Right move the window by this many columns.
constexpr int PAN_COLS = 10;
// A bar narrower than this says nothing and is left out.
constexpr int MIN_BAR = 4;

} // namespace

std::string speedText(double speed) {
    char text[32];
    double inverse = 1 / speed;
    // Speeds below 1 whose inverse is whole print as a fraction: 0.25 has inverse 4 and gives
    // "1/4x", while 0.3 has inverse 3.33 and gives "0.3x".
    if (speed < 1 && inverse == std::floor(inverse))
        std::snprintf(text, sizeof text, "1/%gx", inverse);
    else
        std::snprintf(text, sizeof text, "%gx", speed);
    return text;
}

std::string timeText(int64_t ticks, int64_t whole) {
    if (whole < TICKS_AN_HOUR) return tickSeconds(ticks);
    // Ticks are hundredths of a second. An hour or more splits into hours, minutes (6000 ticks),
    // seconds (100) and hundredths: 549400 gives "1:31:34.00". A negative tick shows as zero here.
    ticks = std::max<int64_t>(ticks, 0);
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d.%02d", static_cast<long long>(ticks / TICKS_AN_HOUR),
                  int(ticks / 6000 % 60), int(ticks / 100 % 60), int(ticks % 100));
    return text;
}

std::string progressText(const PlaybackState& state, int width, const std::vector<Marker>& markers,
                         const std::string& note) {
    width = std::clamp(width, 0, SCREEN_COLS);
    std::string head = std::string(state.paused ? " paused " : " playing") + "  " +
                       timeText(state.tick, state.ticks) + " / " + timeText(state.ticks, state.ticks) + "  ";
    std::string tail = state.speed == 1 ? " " : "  " + speedText(state.speed) + " ";
    std::string label = note;
    if (label.empty())
        if (const Marker* passed = markerFrom(markers, state.tick + 1, false)) label = passed->label;
    // The label takes at most half of what the bar would have.
    int room = (width - int(head.size() + tail.size())) / 2 - 2;
    if (!label.empty() && room > 0) head += label.substr(0, size_t(room)) + "  ";
    int bar = width - int(head.size() + tail.size());
    std::string line = head;
    if (bar >= MIN_BAR) {
        // Full on the last tick played.
        auto place = [&](int64_t tick) {
            // With 101 ticks, tick 50 on a 40-cell bar fills 20 cells. A timeline of one tick or
            // none shows the bar full.
            double done = state.ticks > 1 ? double(tick) / double(state.ticks - 1) : 1;
            return std::clamp(int(std::lround(done * bar)), 0, bar);
        };
        int filled = place(state.tick);
        std::string cells =
            std::string(size_t(filled), BAR_DONE) + std::string(size_t(bar - filled), BAR_TODO);
        // Markers are drawn over the fill. A marker at the very end is pulled into the last cell
        // so it stays on the bar.
        for (const Marker& m : markers) cells[size_t(std::min(place(m.tick), bar - 1))] = BAR_MARKER;
        line += cells;
    }
    line += tail;
    // A short line is padded with blanks, and one whose head alone is wider than the width is cut.
    line.resize(size_t(width), ' ');
    return line;
}

bool panForKey(const Key& key, int termRows, int termCols) {
    // Page keys move by the rows the terminal shows of the screen, at least 1 and at most
    // SCREEN_ROWS.
    int page = std::max(1, std::min(termRows, SCREEN_ROWS));
    int rows = 0, cols = 0;
    if (key.is(KeyCode::Up))
        rows = -1;
    else if (key.is(KeyCode::Down))
        rows = 1;
    else if (key.is(KeyCode::PageUp))
        rows = -page;
    else if (key.is(KeyCode::PageDown))
        rows = page;
    else if (key.is(KeyCode::Left, MOD_SHIFT))
        cols = -PAN_COLS;
    else if (key.is(KeyCode::Right, MOD_SHIFT))
        cols = PAN_COLS;
    else
        return false;
    panBy(rows, cols, termRows, termCols);
    return true;
}
