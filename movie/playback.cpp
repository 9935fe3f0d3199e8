#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "movie/markers.h"
#include "movie/movie.h"
#include "movie/playback_keys.h"
#include "movie/search.h"
#include "movie/seek.h"
#include "platform/clock.h"
#include "screen/screen.h"

namespace {

constexpr uint32_t TICK_MS = 10;
// How far behind its schedule playback may fall through no fault of its own
// drawing (a late wake-up, a busy machine) and still catch up; beyond it (a
// suspended program, say) the timeline carries on from where it is.
constexpr uint32_t MAX_CATCH_UP_MS = 250;
// Above 1x, the least time between two screens drawn; the ticks in between
// are never seen.
constexpr uint32_t MIN_STEP_MS = 10;
// How often a paused playback looks for a key.
constexpr uint32_t PAUSED_POLL_MS = 10;
// Right and Left jump this many ticks (5 seconds).
constexpr int64_t JUMP_TICKS = 500;

// Draws `frame`'s visible cells over the buffer, leaving blanks alone when
// the cue asks for it, as putChar would cell by cell (inside the clip only),
// and leaves the cursor and colour where that would.
void drawCue(const Frame& frame, uint32_t width, uint32_t height, bool skipBlanks) {
    int cols = int(std::min<uint32_t>(width, SCREEN_COLS));
    int rows = int(std::min<uint32_t>(height, SCREEN_ROWS));
    if (cols <= 0 || rows <= 0) return;
    int colFrom = std::max(clipColMin, 0), colTo = std::min(clipColMax, cols - 1);
    int rowFrom = std::max(clipRowMin, 0), rowTo = std::min(clipRowMax, rows - 1);
    auto blank = [&](const Cell& cell) { return skipBlanks && (cell.ch == ' ' || cell.ch == 0); };
    // Frames are stored column after column: a column is a run of cells.
    for (int col = colFrom; col <= colTo; ++col) {
        const Cell* from = frame.cells[col];
        Cell* to = screenCells.cells[col];
        if (!skipBlanks) {
            if (rowFrom <= rowTo) std::copy(from + rowFrom, from + rowTo + 1, to + rowFrom);
            continue;
        }
        for (int row = rowFrom; row <= rowTo; ++row)
            if (!blank(from[row])) to[row] = from[row];
    }
    // The last cell visited, clipped or not, leaves the cursor after it.
    for (int at = cols * rows - 1; at >= 0; --at) {
        const Cell& cell = frame.at(at % rows, at / rows);
        if (blank(cell)) continue;
        setCursor(at % rows, at / rows);
        setColor(cell.fg, cell.bg, cell.bright);
        putChar(cell.ch);
        break;
    }
}

bool sameScreen(const Frame& a, const Frame& b) { return std::memcmp(&a, &b, sizeof(Frame)) == 0; }

// One run of Movie::play.
class Playback {
  public:
    Playback(Movie& movie, PlaybackIo& io, const PlaybackOptions& options)
        : movie_(movie), io_(io), clock_(io.clock()),
          painter_(movie.frames, MAX_FRAMES, movie.width, movie.height, movie.cues), startView_(screenCells),
          loop_(options.loop), markers_(movieMarkers(movie.stringTable1)) {
        speed_ = std::clamp(options.speed, MIN_SPEED, MAX_SPEED);
        int64_t latest = -1;
        for (const Cue& c : movie.cues) latest = std::max<int64_t>(latest, c.end);
        // Every tick looks at every cue, so from the first tick on the
        // largest end seen is the largest of all.
        lastEnd_ = int32_t(std::max<int64_t>(latest, 0));
        // Ticks run to the first one after every cue's end; the largest
        // tick has no successor, so the timeline ends there.
        lastTick_ = latest < 0 ? 0 : std::min<int64_t>(latest + 1, INT_MAX);
        tick_ = std::clamp<int64_t>(options.startTick, 0, lastTick_);
        // A marker past the end marks the end.
        for (Marker& m : markers_) m.tick = std::min(m.tick, lastTick_);
        for (size_t i = 0; i < movie.cues.size(); ++i)
            if (painter_.drawable(i)) byStart_.push_back(uint32_t(i));
        std::stable_sort(byStart_.begin(), byStart_.end(),
                         [&](uint32_t a, uint32_t b) { return movie.cues[a].start < movie.cues[b].start; });
    }

    void run();

  private:
    enum class Step { Next, Jumped, Skipped, Ended };

    // Draws ticks first..last over the buffer (one tick the way each tick
    // is drawn, several at once from the cues) and shows the result.
    void draw(int64_t first, int64_t last);
    // Puts the buffer in the state playing ticks 0..last-1 leaves, so that
    // drawing tick `last` next shows exactly its screen; with `show`, draws
    // `last` too and shows it.
    void jumpTo(int64_t last, bool show);
    // The tick due `ms` after the anchor.
    int64_t tickDueAfter(uint32_t ms) const {
        return anchorTick_ + int64_t(std::floor(double(ms) * speed_ / TICK_MS));
    }
    // When tick `tick` is due.
    uint32_t dueTime(int64_t tick) const {
        return anchorMs_ + uint32_t(int64_t(std::ceil(double(tick - anchorTick_) * TICK_MS / speed_)));
    }
    void anchor(int64_t tick, uint32_t ms) {
        anchorTick_ = tick;
        anchorMs_ = ms;
    }
    PlaybackState state() const { return {tick_, lastTick_ + 1, paused_, speed_}; }
    // Acts on one key; Jumped when it moved the timeline (the next tick to
    // draw is then tick_), Skipped for a skip key, Ended for a quit.
    Step handleKey(const Key& key);
    // The first later (or, `forward` false, earlier) tick whose screen
    // differs from the one shown; -1 when none.
    int64_t nextChange(bool forward) const;
    // The screen playback without a break shows at `tick`.
    Frame screenAt(int64_t tick) const {
        Frame f = startView_;
        painter_.paint(f, 0, tick);
        return f;
    }

    // Find, FindNext, FindPrev, NextMarker and PrevMarker: the tick to jump
    // to, or -1 (and the key said why) when there is none.
    int64_t findTarget(PlayAction action);
    // The last tick before the next change of the cues drawn after tick_ (or
    // before the last tick): up to it the screen stays as tick_ shows it.
    int64_t lastStillTick() const {
        const std::vector<int64_t>& changes = painter_.changeTicks();
        auto next = std::upper_bound(changes.begin(), changes.end(), tick_);
        return std::max(tick_, (next == changes.end() ? lastTick_ : std::min(*next, lastTick_)) - 1);
    }
    // The drawable cues covering `tick`, in list order; found from the last
    // call's when `tick` follows its tick.
    const std::vector<uint32_t>& cuesAt(int64_t tick);
    // Shows the matches on screen in reverse video, until unmarkMatches.
    void markMatches();
    void unmarkMatches();

    Movie& movie_;
    PlaybackIo& io_;
    Clock& clock_;
    TimelinePainter painter_;
    const Frame startView_;
    bool loop_;
    double speed_ = 1;
    int32_t lastEnd_ = 0;
    int64_t lastTick_ = 0;
    int64_t tick_ = 0; // the tick on screen, or the next to draw
    bool paused_ = false;
    bool mustShow_ = false;  // the buffer changed without a cue drawing
    bool finishing_ = false; // skipped to the end of a timeline that ends there
    int64_t anchorTick_ = 0;
    uint32_t anchorMs_ = 0;
    std::vector<Marker> markers_;
    std::optional<SearchText> find_;
    std::vector<std::pair<Cell*, Cell>> marked_; // cells in reverse video, and what they held
    // The tick whose cues were the last drawn over the buffer, which nothing
    // else has changed since; -1 when there is none.
    int64_t paintedTick_ = -1;
    std::vector<uint32_t> byStart_; // drawable cues by start, then list order
    std::vector<uint32_t> active_;  // cuesAt(activeTick_)
    int64_t activeTick_ = -1;
    size_t started_ = 0; // byStart_ entries that start at or before activeTick_
};

const std::vector<uint32_t>& Playback::cuesAt(int64_t tick) {
    const std::vector<Cue>& cues = movie_.cues;
    if (activeTick_ < 0 || tick != activeTick_ + 1) {
        active_.clear();
        for (uint32_t i : byStart_)
            if (cues[i].start <= tick && cues[i].end >= tick) active_.push_back(i);
        std::sort(active_.begin(), active_.end());
        started_ = size_t(std::upper_bound(byStart_.begin(), byStart_.end(), tick,
                                           [&](int64_t t, uint32_t i) { return t < cues[i].start; }) -
                          byStart_.begin());
    } else {
        std::erase_if(active_, [&](uint32_t i) { return cues[i].end < tick; });
        size_t kept = active_.size();
        for (; started_ < byStart_.size() && cues[byStart_[started_]].start <= tick; ++started_)
            if (cues[byStart_[started_]].end >= tick) active_.push_back(byStart_[started_]);
        std::sort(active_.begin() + std::ptrdiff_t(kept), active_.end());
        std::inplace_merge(active_.begin(), active_.begin() + std::ptrdiff_t(kept), active_.end());
    }
    activeTick_ = tick;
    return active_;
}

int64_t Playback::findTarget(PlayAction action) {
    if (action == PlayAction::NextMarker || action == PlayAction::PrevMarker) {
        bool next = action == PlayAction::NextMarker;
        if (markers_.empty()) {
            io_.say("no markers");
            return -1;
        }
        const Marker* m = markerFrom(markers_, tick_, next);
        if (!m) io_.say(next ? "no next marker" : "no previous marker");
        return m ? m->tick : -1;
    }
    if (action == PlayAction::Find) {
        paused_ = true;
        io_.showState(state());
        std::optional<std::string> text = io_.askFind();
        io_.flush();
        if (!text || text->empty()) return -1;
        find_ = SearchText::smartCase(*text);
    }
    if (!find_) return -1;
    paused_ = true;
    int64_t t = findTick(painter_, startView_, lastTick_, movie_.width, movie_.height, *find_, tick_,
                         action != PlayAction::FindPrev);
    if (t < 0) io_.say("not found: " + find_->text());
    return t;
}

void Playback::markMatches() {
    if (!find_) return;
    paintedTick_ = -1;
    for (auto [row, col] : matchCells(screenCells, movie_.width, movie_.height, *find_)) {
        Cell& c = screenCells.at(row, col);
        marked_.emplace_back(&c, c);
        std::swap(c.fg, c.bg);
    }
    io_.flush();
    io_.showState(state());
}

void Playback::unmarkMatches() {
    if (marked_.empty()) return;
    for (auto [cell, was] : marked_) *cell = was;
    marked_.clear();
    io_.flush();
}

void Playback::draw(int64_t first, int64_t last) {
    bool drew = false;
    if (first == last) {
        const std::vector<uint32_t>& cues = cuesAt(last);
        // The cues drawn change only at the painter's change ticks, and
        // drawing the last tick's cues again over what they drew changes
        // nothing: they count as drawn all the same.
        const std::vector<int64_t>& changes = painter_.changeTicks();
        bool again = paintedTick_ >= 0 && last == paintedTick_ + 1 &&
                     !std::binary_search(changes.begin(), changes.end(), last);
        for (uint32_t i = 0; i < cues.size() && !again; ++i) {
            const Cue& cue = movie_.cues[cues[i]];
            drawCue(movie_.frames[cue.frame], movie_.width, movie_.height, cue.flags & CUE_SKIP_BLANKS);
        }
        drew = !cues.empty();
    } else {
        drew = painter_.paint(screenCells, first, last);
    }
    paintedTick_ = last;
    tick_ = last;
    if (drew || mustShow_) io_.flush();
    mustShow_ = false;
    io_.showState(state());
}

void Playback::jumpTo(int64_t last, bool show) {
    last = std::clamp<int64_t>(last, 0, lastTick_);
    screenCells = startView_;
    if (last > 0) painter_.paint(screenCells, 0, last - 1);
    paintedTick_ = last - 1;
    mustShow_ = true;
    tick_ = last;
    if (show) draw(last, last);
}

int64_t Playback::nextChange(bool forward) const {
    const std::vector<int64_t>& ticks = painter_.changeTicks();
    if (forward) {
        for (auto it = std::upper_bound(ticks.begin(), ticks.end(), tick_); it != ticks.end(); ++it) {
            if (*it > lastTick_) break;
            if (!sameScreen(screenAt(*it), screenCells)) return *it;
        }
        return -1;
    }
    // Back to the start of the latest earlier run of ticks whose screen
    // differs from the one shown.
    auto it = std::lower_bound(ticks.begin(), ticks.end(), tick_);
    int64_t found = -1;
    Frame runScreen;
    while (it != ticks.begin()) {
        int64_t t = *--it;
        Frame s = screenAt(t);
        if (found < 0) {
            if (sameScreen(s, screenCells)) continue;
            found = t;
            runScreen = s;
        } else if (sameScreen(s, runScreen)) {
            found = t;
        } else {
            break;
        }
    }
    return found;
}

Playback::Step Playback::handleKey(const Key& key) {
    if (key.code != KeyCode::None) unmarkMatches();
    const KeyBinding<PlayAction>* row = findBinding(playbackKeys(), key);
    if (!row) return Step::Next;
    using A = PlayAction;
    int64_t target = -1;
    switch (row->action) {
    case A::Quit:
        if (loop_) return Step::Ended;
        [[fallthrough]];
    case A::Skip: paused_ = false; return Step::Skipped;
    case A::Pan: return Step::Next;
    case A::Pause:
        paused_ = !paused_;
        // Playing on, the next tick starts now.
        if (!paused_) anchor(tick_ + 1, clock_.now());
        io_.showState(state());
        return Step::Next;
    case A::Faster:
    case A::Slower:
    case A::NormalSpeed:
        speed_ = row->action == A::NormalSpeed
                     ? 1
                     : std::clamp(row->action == A::Faster ? speed_ * 2 : speed_ / 2, MIN_SPEED, MAX_SPEED);
        anchor(tick_ + 1, clock_.now());
        io_.showState(state());
        return Step::Next;
    case A::NextChange:
    case A::PrevChange:
        if (!paused_) return Step::Next;
        target = nextChange(row->action == A::NextChange);
        if (target < 0) return Step::Next;
        break;
    case A::Find:
    case A::FindNext:
    case A::FindPrev:
    case A::NextMarker:
    case A::PrevMarker: {
        bool marker = row->action == A::NextMarker || row->action == A::PrevMarker;
        target = findTarget(row->action);
        if (target >= 0 && !marker) {
            jumpTo(target, true);
            markMatches();
            anchor(tick_, clock_.now());
            return Step::Jumped;
        }
        if (target < 0) {
            io_.showState(state());
            return Step::Next;
        }
        break;
    }
    case A::Forward: target = std::min(tick_ + JUMP_TICKS, lastTick_); break;
    case A::Back: target = std::max<int64_t>(tick_ - JUMP_TICKS, 0); break;
    case A::Start: target = 0; break;
    case A::Percent: target = (lastTick_ + 1) * int64_t(key.ch - '0') / 10; break;
    }
    jumpTo(target, paused_);
    anchor(tick_, clock_.now());
    return Step::Jumped;
}

void Playback::run() {
    int64_t first = tick_;
    if (tick_ > 0) jumpTo(tick_, false);
    anchor(tick_, clock_.now());
    for (;;) {
        uint32_t began = clock_.now();
        if (!paused_) draw(first, tick_);
        bool atEnd = tick_ >= lastTick_;
        // Above 1x only the screen that is due is drawn, at most every
        // MIN_STEP_MS.
        bool fast = speed_ > 1;
        // Up to 1x, a tick whose own drawing takes its whole time or more is
        // not caught up: the next starts when it ends.
        bool overran = !fast && double(clock_.now() - began) >= TICK_MS / speed_;
        uint32_t wake = dueTime(tick_ + 1);
        if (paused_)
            wake = began + PAUSED_POLL_MS;
        else if (fast && int32_t(wake - (began + MIN_STEP_MS)) < 0)
            wake = began + MIN_STEP_MS;
        // Ticks that show what this one shows, where no one sees them pass,
        // are waited through at once; a key ends the wait at the tick then
        // due, and is read at its end as at any tick's.
        bool drawnAlone = paintedTick_ == tick_ && activeTick_ == tick_;
        int64_t still =
            paused_ || fast || atEnd || !drawnAlone || !io_.quietTicks() ? tick_ : lastStillTick();
        if (still > tick_) wake = dueTime(still + 1);
        if (io_.waitUntil(wake)) {
            if (still > tick_) {
                still = std::clamp(tickDueAfter(clock_.now() - anchorMs_), tick_, still);
                wake = dueTime(still + 1);
            }
            io_.waitUntil(wake);
        }
        if (still > tick_) {
            tick_ = paintedTick_ = activeTick_ = still;
            io_.showState(state());
        }
        // Keys pressed once playback is bound to end are left to what follows.
        Key key = io_.pollKey();
        bool ending = finishing_ || (atEnd && !loop_ && !paused_);
        if (ending && key.code != KeyCode::None) io_.leaveKey(key);
        Step step = ending ? Step::Next : handleKey(key);
        if (io_.stopRequested() || step == Step::Ended) return;
        if (step == Step::Jumped) {
            first = tick_;
            continue;
        }
        if (paused_) continue;
        if (atEnd) {
            if (!loop_) return;
            jumpTo(0, false);
            anchor(0, clock_.now());
            first = 0;
            continue;
        }
        uint32_t now = clock_.now();
        if (step == Step::Skipped) {
            // The skipped-to tick comes when the next one would have.
            anchor(lastEnd_, overran || now - wake > MAX_CATCH_UP_MS ? now : wake);
            finishing_ = !loop_;
            first = tick_ = lastEnd_;
            continue;
        }
        bool lost = now - wake > MAX_CATCH_UP_MS;
        if (overran || lost) anchor(tick_ + 1, now);
        first = tick_ + 1;
        tick_ = fast && !lost ? std::clamp(tickDueAfter(now - anchorMs_), first, lastTick_) : first;
    }
}

} // namespace

bool PlaybackIo::waitUntil(uint32_t deadline) {
    Clock& c = clock();
    uint32_t now = c.now();
    if (int32_t(deadline - now) > 0) waitSince(c, now, deadline - now);
    return false;
}

void Movie::play(PlaybackIo& io, const PlaybackOptions& options) { Playback(*this, io, options).run(); }
