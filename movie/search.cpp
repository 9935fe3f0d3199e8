/*
 * Searches CP437 screens for plain text. SearchText folds bytes (0 becomes a space, with optional
 * case folding that also covers the accented letter pairs) and finds start offsets of the folded
 * needle. Row, frame and cell searches are built on top of it. sweepMatches replays a
 * TimelinePainter's change ticks, tracking the cues currently drawn and a bitset of match starts
 * for each row, and reports a row when a match starts at a new column. findTick uses that replay
 * to find the next or previous appearance.
 */
#include "movie/search.h"

#include <algorithm>
#include <array>

namespace {

// CP437's upper- and lower-case letter pairs beyond ASCII.
constexpr std::pair<uint8_t, uint8_t> ACCENTED[] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                                                    {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};

// A-Z map to a-z, the listed upper-case bytes map to their partners, and every other byte maps to
// itself, so folding never changes a string's length.
std::array<uint8_t, 256> makeFold() {
    std::array<uint8_t, 256> fold{};
    for (int b = 0; b < 256; ++b) fold[size_t(b)] = uint8_t(b >= 'A' && b <= 'Z' ? b + 32 : b);
    for (auto [upper, lower] : ACCENTED) fold[upper] = lower;
    return fold;
}

const std::array<uint8_t, 256> FOLD = makeFold();

uint8_t shown(uint8_t ch) { return ch == 0 ? uint8_t(' ') : ch; }

int visibleCols(uint32_t width) { return int(std::min<uint32_t>(width, SCREEN_COLS)); }
int visibleRows(uint32_t height) { return int(std::min<uint32_t>(height, SCREEN_ROWS)); }

} // namespace

// The needle is folded once here. text_ keeps the original bytes, whose length sets how many cells
// a match covers. A 0 in the search text becomes a space, so it matches blank cells.
SearchText::SearchText(const std::string& cp437, bool ignoreCase)
    : text_(cp437), needle_(cp437), ignoreCase_(ignoreCase) {
    if (ignoreCase_)
        for (char& c : needle_) c = char(FOLD[uint8_t(c)]);
    for (char& c : needle_) c = char(shown(uint8_t(c)));
}

// Any byte that folds to something else makes the search case-sensitive: "abc" ignores case, "Abc"
// does not.
SearchText SearchText::smartCase(const std::string& cp437) {
    bool capital =
        std::any_of(cp437.begin(), cp437.end(), [](char c) { return FOLD[uint8_t(c)] != uint8_t(c); });
    return SearchText(cp437, !capital);
}

// `out` may be the same buffer as `line`, as in matchesInRow. This works because each byte is read
// before its own slot is written.
void SearchText::fold(std::string_view line, char* out) const {
    for (size_t i = 0; i < line.size(); ++i) {
        uint8_t b = shown(uint8_t(line[i]));
        out[i] = char(ignoreCase_ ? FOLD[b] : b);
    }
}

template <typename Found> void SearchText::eachMatch(std::string_view folded, Found found) const {
    if (needle_.empty() || needle_.size() > folded.size()) return;
    // Resuming at at + 1 finds overlapping matches: "aa" in "aaaa" starts at 0, 1 and 2.
    for (size_t at = folded.find(needle_); at != folded.npos; at = folded.find(needle_, at + 1)) found(at);
}

std::vector<size_t> SearchText::matchesInText(std::string_view line) const {
    std::vector<size_t> starts;
    std::string folded(line.size(), ' ');
    fold(line, folded.data());
    eachMatch(folded, [&](size_t at) { starts.push_back(at); });
    return starts;
}

std::bitset<SCREEN_COLS> SearchText::matchesInRow(const Frame& screen, int row, int cols) const {
    std::bitset<SCREEN_COLS> starts;
    // Clamping `cols` keeps the stack buffer from overflowing, and a row outside the screen yields
    // no starts.
    cols = std::clamp(cols, 0, SCREEN_COLS);
    if (row < 0 || row >= SCREEN_ROWS) return starts;
    char line[SCREEN_COLS];
    for (int col = 0; col < cols; ++col) line[col] = char(screen.at(row, col).ch);
    fold(std::string_view(line, size_t(cols)), line);
    eachMatch(std::string_view(line, size_t(cols)), [&](size_t at) { starts.set(at); });
    return starts;
}

bool SearchText::holds(const Frame& screen, int rows, int cols) const {
    for (int row = 0; row < std::min(rows, SCREEN_ROWS); ++row)
        if (matchesInRow(screen, row, cols).any()) return true;
    return false;
}

int findFrame(const Frame* frames, int count, uint32_t width, uint32_t height, const SearchText& text,
              int from, bool forward) {
    // The search begins one step past `from`, so the current frame is never returned. `from` may
    // be -1 or `count` so that the first or last frame can be found. Returns -1 when no frame
    // matches.
    for (int f = forward ? from + 1 : from - 1; f >= 0 && f < count; f += forward ? 1 : -1)
        if (text.holds(frames[f], visibleRows(height), visibleCols(width))) return f;
    return -1;
}

std::vector<std::pair<int, int>> matchCells(const Frame& screen, uint32_t width, uint32_t height,
                                            const SearchText& text) {
    std::vector<std::pair<int, int>> cells;
    int cols = visibleCols(width);
    for (int row = 0; row < visibleRows(height); ++row) {
        std::bitset<SCREEN_COLS> starts = text.matchesInRow(screen, row, cols);
        std::bitset<SCREEN_COLS> covered;
        // Each start covers text().size() cells, clipped at the last shown column.
        for (int col = 0; col < cols; ++col)
            if (starts[size_t(col)])
                for (size_t k = 0; k < text.text().size() && col + int(k) < cols; ++k)
                    covered.set(size_t(col) + k);
        for (int col = 0; col < cols; ++col)
            if (covered[size_t(col)]) cells.emplace_back(row, col);
    }
    return cells;
}

void sweepMatches(const TimelinePainter& painter, const Frame& start, int64_t lastTick, uint32_t width,
                  uint32_t height, const SearchText& text, const MatchSink& sink) {
    const std::vector<Cue>& cues = painter.cues();
    // Each cue comes on at its first played tick and goes off after its end.
    std::vector<uint32_t> ons, offs;
    // ons and offs hold the same drawable cue indices, sorted by on tick and by off tick; stable
    // sorting keeps index order among ties. The off tick is end + 1, so a cue ending at 10 is
    // drawn through tick 10 and removed at 11.
    for (uint32_t i = 0; i < cues.size(); ++i)
        if (painter.drawable(i)) ons.push_back(i), offs.push_back(i);
    auto onTick = [&](uint32_t i) { return std::max<int64_t>(cues[i].start, 0); };
    auto offTick = [&](uint32_t i) { return int64_t(cues[i].end) + 1; };
    std::stable_sort(ons.begin(), ons.end(), [&](uint32_t a, uint32_t b) { return onTick(a) < onTick(b); });
    std::stable_sort(offs.begin(), offs.end(),
                     [&](uint32_t a, uint32_t b) { return offTick(a) < offTick(b); });

    int rows = visibleRows(height), cols = visibleCols(width);
    Frame screen = start;
    std::array<std::bitset<SCREEN_COLS>, SCREEN_ROWS> found{};
    for (int row = 0; row < rows; ++row) found[size_t(row)] = text.matchesInRow(screen, row, cols);
    TimelinePainter::Owners owners = painter.owners();
    std::vector<uint32_t> drawn;
    size_t on = 0, off = 0;
    // Only change ticks are visited, since a tick where nothing is redrawn cannot show a new
    // match.
    for (int64_t tick : painter.changeTicks()) {
        if (tick > lastTick) break;
        // Removals run before additions, and a cue whose off tick has already passed is never
        // inserted. A cue that starts and ends between two change ticks is therefore never drawn.
        // `drawn` stays sorted by cue index for drawTick.
        for (; off < offs.size() && offTick(offs[off]) <= tick; ++off) {
            auto it = std::lower_bound(drawn.begin(), drawn.end(), offs[off]);
            if (it != drawn.end() && *it == offs[off]) drawn.erase(it);
        }
        for (; on < ons.size() && onTick(ons[on]) <= tick; ++on)
            if (offTick(ons[on]) > tick)
                drawn.insert(std::lower_bound(drawn.begin(), drawn.end(), ons[on]), ons[on]);
        uint32_t changed = painter.drawTick(screen, drawn, owners);
        // At tick 0 everything on the start screen counts as appearing.
        for (int row = 0; row < rows; ++row) {
            bool fresh = tick == 0;
            // `changed` is a bitmask of redrawn rows; other rows keep their previous match starts.
            if (!fresh && !(changed >> row & 1)) continue;
            std::bitset<SCREEN_COLS> now = text.matchesInRow(screen, row, cols);
            // Only columns that did not already start a match count. If found held 5 and now holds
            // 5 and 20, the row appears.
            bool appears = fresh ? now.any() : (now & ~found[size_t(row)]).any();
            found[size_t(row)] = now;
            if (appears && !sink(tick, row, screen)) return;
        }
    }
}

int64_t findTick(const TimelinePainter& painter, const Frame& start, int64_t lastTick, uint32_t width,
                 uint32_t height, const SearchText& text, int64_t from, bool forward) {
    // Forward search returns the first appearance after `from`. Backward search keeps the last
    // appearance before `from` and stops at the first tick at or past it. With appearances at 3, 8
    // and 12 and `from` set to 8, forward gives 12 and backward gives 3. The result is -1 when
    // there is none.
    int64_t hit = -1;
    sweepMatches(painter, start, lastTick, width, height, text, [&](int64_t tick, int, const Frame&) {
        if (forward) {
            if (tick <= from) return true;
            hit = tick;
            return false;
        }
        if (tick >= from) return false;
        hit = tick;
        return true;
    });
    return hit;
}
