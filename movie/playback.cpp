#include <climits>

#include "movie/movie.h"
#include "platform/clock.h"
#include "screen/screen.h"

namespace {

constexpr uint32_t TICK_MS = 10;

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
    uint32_t tickStart = clock.now();
    for (int32_t t = 0;;) {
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
        // The tick ends at an absolute deadline, TICK_MS after its start. A
        // tick that was on time hands its deadline to the next as its start,
        // so a late wake-up is not added to the timeline; one whose drawing
        // ran past the deadline is not caught up: the next starts when it ends.
        bool overran = clock.now() - tickStart >= TICK_MS;
        waitSince(clock, tickStart, TICK_MS);
        bool skip = isSkipKey(io.pollKey());
        // The largest tick has no successor: the timeline ends there.
        if (!pending || t == INT_MAX || io.stopRequested()) return;
        t = skip ? lastEnd : t + 1;
        tickStart = overran ? clock.now() : tickStart + TICK_MS;
    }
}
