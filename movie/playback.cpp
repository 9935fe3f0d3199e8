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
// the cue asks for it.
void drawCue(const Frame& frame, uint32_t width, uint32_t height, bool skipBlanks) {
    for (uint32_t col = 0; col < width && col < uint32_t(SCREEN_COLS); ++col)
        for (uint32_t row = 0; row < height && row < uint32_t(SCREEN_ROWS); ++row) {
            const Cell& cell = frame.at(int(row), int(col));
            if (skipBlanks && (cell.ch == ' ' || cell.ch == 0)) continue;
            setCursor(int32_t(row), int32_t(col));
            setColor(cell.fg, cell.bg, cell.bright);
            putChar(cell.ch);
        }
}

bool sameScreen(const Frame& a, const Frame& b) { return std::memcmp(&a, &b, sizeof(Frame)) == 0; }

// Sleeps until the counter reaches `deadline`, unless it already has.
void sleepTo(Clock& clock, uint32_t deadline) {
    uint32_t now = clock.now();
    if (int32_t(deadline - now) > 0) waitSince(clock, now, deadline - now);
}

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
};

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
        for (const Cue& cue : movie_.cues) {
            // Only frames inside the store are drawn; -1 and any other
            // out-of-store index still keep the timeline going.
            if (cue.start <= last && cue.end >= last && cue.frame >= 0 && cue.frame < MAX_FRAMES) {
                drawCue(movie_.frames[cue.frame], movie_.width, movie_.height, cue.flags & CUE_SKIP_BLANKS);
                drew = true;
            }
        }
    } else {
        drew = painter_.paint(screenCells, first, last);
    }
    tick_ = last;
    if (drew || mustShow_) io_.flush();
    mustShow_ = false;
    io_.showState(state());
}

void Playback::jumpTo(int64_t last, bool show) {
    last = std::clamp<int64_t>(last, 0, lastTick_);
    screenCells = startView_;
    if (last > 0) painter_.paint(screenCells, 0, last - 1);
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
        sleepTo(clock_, wake);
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

void Movie::play(PlaybackIo& io, const PlaybackOptions& options) { Playback(*this, io, options).run(); }
