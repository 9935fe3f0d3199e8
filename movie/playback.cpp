#include <climits>

#include "movie/movie.h"
#include "platform/clock.h"
#include "screen/screen.h"

namespace {

constexpr uint32_t TICK_MS = 10;
// How far behind its schedule playback may fall through no fault of its own
// drawing (a late wake-up, a busy machine) and still catch up; beyond it (a
// suspended program, say) the timeline carries on from where it is.
constexpr uint32_t MAX_CATCH_UP_MS = 250;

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

// Enter, space, ESC and "q" skip to the end. Only typed bytes count: a
// function key whose code merely ends in one of these bytes is no skip.
bool isSkipKey(int key) { return key == '\n' || key == ' ' || key == 27 || key == 'q'; }

} // namespace

void Movie::play(PlaybackIo& io) {
    Clock& clock = io.clock();
    int32_t lastEnd = 0;
    // Each tick is scheduled to start where the one before it was due to end.
    uint32_t tickStart = clock.now();
    for (int32_t t = 0;;) {
        uint32_t began = clock.now();
        bool drew = false;
        bool pending = false;
        for (const Cue& cue : cues) {
            if (cue.end >= lastEnd) lastEnd = cue.end;
            // Only frames inside the store are drawn; -1 and any other
            // out-of-store index still keep the timeline going.
            if (cue.start <= t && cue.end >= t && cue.frame >= 0 && cue.frame < MAX_FRAMES) {
                drawCue(frames[cue.frame], width, height, cue.flags & CUE_SKIP_BLANKS);
                drew = true;
            }
            if (cue.end >= t) pending = true;
        }
        if (drew) io.flush();
        // A tick whose own drawing takes TICK_MS or more is not caught up:
        // the next starts when it ends.
        bool overran = clock.now() - began >= TICK_MS;
        // The tick ends at an absolute deadline, TICK_MS after its start.
        waitSince(clock, tickStart, TICK_MS);
        bool skip = isSkipKey(io.pollKey());
        // The largest tick has no successor: the timeline ends there.
        if (!pending || t == INT_MAX || io.stopRequested()) return;
        t = skip ? lastEnd : t + 1;
        uint32_t now = clock.now();
        bool lost = now - (tickStart + TICK_MS) > MAX_CATCH_UP_MS;
        tickStart = overran || lost ? now : tickStart + TICK_MS;
    }
}
