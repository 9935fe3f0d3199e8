/*
 * Precomputes which cells each cue writes and orders drawable cues by end, so a screen is found by
 * walking cues back from the last write, claiming cells until none stay open. paint does a span of
 * ticks from scratch; drawTick advances a sweep one tick, with Owners carried between calls so
 * only newly claimed cells are copied and changed rows reported. Masks number cells as
 * Frame::cells lies in memory.
 */
#include "movie/seek.h"

#include <algorithm>

namespace {

constexpr int CELLS = SCREEN_COLS * SCREEN_ROWS;

// Bit i of a mask is cell (i % 25, i / 25): column after column, as a Frame.
int cellIndex(int row, int col) { return col * SCREEN_ROWS + row; }

// Byte 0 is blank too, so a blank-skipping cue lets such cells show what lay beneath.
bool isBlank(const Cell& c) { return c.ch == ' ' || c.ch == 0; }

// Cues failing this draw nothing and enter neither byEnd_ nor changeTicks_.
bool drawableCue(const Cue& c) {
    return c.frame >= 0 && c.frame < MAX_FRAMES && c.start <= c.end && c.end >= 0;
}

// Shown by cues naming a frame past frameCount_; its cells are all zero, so blank-skipping cues
// over it write nothing.
const Frame& zeroFrame() {
    static const Frame zero{};
    return zero;
}

} // namespace

TimelinePainter::TimelinePainter(const Frame* frames, size_t frameCount, uint32_t width, uint32_t height,
                                 const std::vector<Cue>& cues)
    : frames_(frames), frameCount_(frameCount), cues_(cues), solidIndex_(MAX_FRAMES, -1) {
    int cols = int(std::min<uint32_t>(width, SCREEN_COLS));
    int rows = int(std::min<uint32_t>(height, SCREEN_ROWS));
    for (int col = 0; col < cols; ++col)
        for (int row = 0; row < rows; ++row) {
            int i = cellIndex(row, col);
            visible_[size_t(i / 64)] |= uint64_t(1) << (i % 64);
        }

    for (size_t i = 0; i < cues.size(); ++i) {
        const Cue& c = cues[i];
        if (!drawableCue(c)) continue;
        byEnd_.push_back(uint32_t(i));
        // Negative starts clamp to tick 0; end widens to 64 bits first so end + 1 cannot overflow
        // at the largest 32-bit end.
        changeTicks_.push_back(std::max<int64_t>(c.start, 0));
        changeTicks_.push_back(int64_t(c.end) + 1);
        // Solid masks are per frame, computed once for all cues sharing it.
        if (!(c.flags & CUE_SKIP_BLANKS) || solidIndex_[size_t(c.frame)] >= 0) continue;
        const Frame& f = size_t(c.frame) < frameCount_ ? frames_[c.frame] : zeroFrame();
        Mask solid{};
        for (int col = 0; col < cols; ++col)
            for (int row = 0; row < rows; ++row)
                if (!isBlank(f.at(row, col))) {
                    int bit = cellIndex(row, col);
                    solid[size_t(bit / 64)] |= uint64_t(1) << (bit % 64);
                }
        solidIndex_[size_t(c.frame)] = int32_t(solid_.size());
        solid_.push_back(solid);
    }
    // Stable, so equal ends stay in list order; paint walks backwards and meets the later list
    // position, the one on top, first.
    std::stable_sort(byEnd_.begin(), byEnd_.end(),
                     [&](uint32_t a, uint32_t b) { return cues[a].end < cues[b].end; });
    // Tick 0 is added so the list is never empty and always starts there.
    changeTicks_.push_back(0);
    std::sort(changeTicks_.begin(), changeTicks_.end());
    changeTicks_.erase(std::unique(changeTicks_.begin(), changeTicks_.end()), changeTicks_.end());
}

bool TimelinePainter::drawable(size_t i) const { return drawableCue(cues_[i]); }

const TimelinePainter::Mask& TimelinePainter::rowMask(int row) {
    static const std::array<Mask, SCREEN_ROWS> masks = [] {
        std::array<Mask, SCREEN_ROWS> m{};
        for (int col = 0; col < SCREEN_COLS; ++col)
            for (int r = 0; r < SCREEN_ROWS; ++r) {
                int i = cellIndex(r, col);
                m[size_t(r)][size_t(i / 64)] |= uint64_t(1) << (i % 64);
            }
        return m;
    }();
    return masks[size_t(row)];
}

const TimelinePainter::Mask& TimelinePainter::writes(size_t i) const {
    const Cue& c = cues_[i];
    if (!(c.flags & CUE_SKIP_BLANKS)) return visible_;
    return solid_[size_t(solidIndex_[size_t(c.frame)])];
}

void TimelinePainter::copyCells(size_t i, const Mask& mask, Frame& screen) const {
    const Cue& c = cues_[i];
    const Frame& f = size_t(c.frame) < frameCount_ ? frames_[c.frame] : zeroFrame();
    const Cell* from = &f.cells[0][0];
    Cell* to = &screen.cells[0][0];
    for (size_t w = 0; w < WORDS; ++w)
        for (uint64_t bits = mask[w]; bits; bits &= bits - 1) {
            size_t cell = w * 64 + size_t(__builtin_ctzll(bits));
            if (cell < size_t(CELLS)) to[cell] = from[cell];
        }
}

bool TimelinePainter::paint(Frame& screen, int64_t first, int64_t last) const {
    if (first > last) return false;
    // Each cell ends up as the last write playback makes to it: from the cue
    // drawn at the latest tick, the latest in list order within that tick.
    // Cues are taken from the last write backwards, each filling only cells
    // no later write has claimed, until every visible cell is claimed.
    Mask open = visible_;
    bool drew = false;
    // Gives cue i the open cells it writes and copies them; returns whether any visible cell stays
    // open. drew becomes true even if the cue gains no cell.
    auto claim = [&](size_t i) {
        drew = true;
        const Mask& w = writes(i);
        Mask fresh;
        bool any = false, left = false;
        for (size_t k = 0; k < WORDS; ++k) {
            fresh[k] = w[k] & open[k];
            open[k] &= ~w[k];
            any |= fresh[k] != 0;
            left |= open[k] != 0;
        }
        if (any) copyCells(i, fresh, screen);
        return left;
    };
    // Cues still running at `last` are drawn then, in list order.
    for (size_t i = cues_.size(); i-- > 0;) {
        const Cue& c = cues_[i];
        if (drawableCue(c) && c.start <= last && c.end >= last && !claim(i)) return true;
    }
    // The others were last drawn at their end, the later end on top.
    auto stop = std::lower_bound(byEnd_.begin(), byEnd_.end(), last,
                                 [&](uint32_t i, int64_t t) { return cues_[i].end < t; });
    for (auto it = stop; it != byEnd_.begin();) {
        const Cue& c = cues_[*--it];
        if (c.end < first) break;
        if (!claim(*it)) return true;
    }
    return drew;
}

uint32_t TimelinePainter::drawTick(Frame& screen, const std::vector<uint32_t>& drawn, Owners& owners) const {
    // As paint: the last cue in list order claims a cell. A cue that claimed
    // a cell at the step before and claims it again leaves it as it is.
    uint64_t step = ++owners.step;
    Mask open = visible_;
    Mask differs{};
    Cell* to = &screen.cells[0][0];
    for (size_t k = drawn.size(); k-- > 0;) {
        uint32_t i = drawn[k];
        const Mask& w = writes(i);
        Mask& owned = owners.owned[i];
        // Current only if drawn at exactly the previous step; a cue absent then, or not reached
        // before the early break, has a stale owned mask, so all its fresh cells count as changed.
        bool current = owners.drawn[i] + 1 == step;
        owners.drawn[i] = step;
        bool left = false;
        const Cue& c = cues_[i];
        const Cell* from = &(size_t(c.frame) < frameCount_ ? frames_[c.frame] : zeroFrame()).cells[0][0];
        for (size_t word = 0; word < WORDS; ++word) {
            uint64_t fresh = w[word] & open[word];
            open[word] &= ~w[word];
            left |= open[word] != 0;
            // Cells this cue owned last step still hold its frame's cells, so rewriting them
            // changes nothing.
            uint64_t changed = current ? fresh & ~owned[word] : fresh;
            owned[word] = fresh;
            size_t base = word * 64;
            // A fully changed in-range word copies all 64 cells and builds the differ bits without
            // branching.
            if (changed == ~uint64_t(0) && base + 64 <= size_t(CELLS)) {
                uint64_t d = 0;
                for (size_t j = 0; j < 64; ++j) {
                    d |= uint64_t(!(to[base + j] == from[base + j])) << j;
                    to[base + j] = from[base + j];
                }
                differs[word] |= d;
                continue;
            }
            for (; changed; changed &= changed - 1) {
                size_t cell = base + size_t(__builtin_ctzll(changed));
                if (cell >= size_t(CELLS) || to[cell] == from[cell]) continue;
                to[cell] = from[cell];
                differs[word] |= uint64_t(1) << (cell - base);
            }
        }
        if (!left) break;
    }
    // Rows map to bits of a uint32_t, so SCREEN_ROWS must not exceed 32.
    uint32_t rows = 0;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const Mask& r = rowMask(row);
        for (size_t word = 0; word < WORDS; ++word)
            if (differs[word] & r[word]) {
                rows |= uint32_t(1) << row;
                break;
            }
    }
    return rows;
}
