// cellcine: a full-screen viewer and player for character-cell movies.
#include <cstdint>
#include <unistd.h>

#include "movie/movie.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "screen/capability.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/commands.h"
#include "viewer/options.h"
#include "viewer/player.h"
#include "viewer/progress_line.h"
#include "viewer/prompt.h"
#include "viewer/view.h"

namespace {

constexpr uint32_t PASS_PAUSE_MS = 100;

// How "p" plays: the options from the command line.
PlaybackOptions playbackOptions;

// Shows a key byte of 128 or more until the next key press.
void showKeyCode(uint8_t key) {
    drawKeyCode(key);
    flushScreen();
    waitKey();
}

// Acts on one key press (a readKey code); returns false when the viewer should end.
bool handleKey(int code) {
    int key = translateKeypadKey(code);
    switch (commandFor(key)) {
    case Command::ShowCode: showKeyCode(uint8_t(key)); break;
    case Command::Quit: return false;
    case Command::Play: playOnTerminal(movie, playbackOptions, true); break;
    case Command::Next: stepFrame(+1); break;
    case Command::Previous: stepFrame(-1); break;
    case Command::First: showEndFrame(false); break;
    case Command::Last: showEndFrame(true); break;
    case Command::Load: promptAndLoad(); break;
    case Command::Pan: panForKey(key, terminalRows(), terminalCols()); break;
    case Command::None: break;
    }
    return true;
}

// The standard streams and terminal type the viewer was started with.
Surroundings probeSurroundings() {
    return {isatty(STDOUT_FILENO) == 1, isatty(STDIN_FILENO) == 1, terminalTypeProblem()};
}

} // namespace

int main(int argc, char** argv) {
    ViewerStart start = prepareViewer({argv + 1, argv + argc}, movie, probeSurroundings, stdout, stderr);
    if (start.exitStatus >= 0) return start.exitStatus;
    initScreen();
    installStopSignals();
    if (start.play) {
        // The timeline plays (with --loop, until ESC or q), then the program ends.
        playOnTerminal(movie, start.playback, start.keyboard);
        endScreen();
        reraiseStopSignal();
        return 0;
    }
    playbackOptions = start.playback;
    Clock& clock = systemClock();
    while (!stopSignal()) {
        int code = readKey();
        // A resize only redraws: it is no key press and shows no key code.
        if (code != NO_KEY && !isResizeKey(code)) {
            // A status message lasts until the next key press.
            statusMessage.clear();
            if (!handleKey(code)) break;
        }
        if (stopSignal()) break;
        clearScreen();
        drawFrameView();
        drawStatusLine();
        flushScreen();
        pauseSince(clock, clock.now(), PASS_PAUSE_MS);
    }
    endScreen();
    reraiseStopSignal();
    return 0;
}
