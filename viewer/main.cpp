// cellcine: a full-screen viewer and player for character-cell movies.
#include <cstdint>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "movie/movie.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "screen/capability.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/commands.h"
#include "viewer/edit.h"
#include "viewer/info_panel.h"
#include "viewer/name.h"
#include "viewer/options.h"
#include "viewer/player.h"
#include "viewer/playlist.h"
#include "viewer/progress_line.h"
#include "viewer/prompt.h"
#include "viewer/side_lines.h"
#include "viewer/view.h"

namespace {

constexpr uint32_t PASS_PAUSE_MS = 100;

// The files named on the command line and how they are made into movies.
Playlist playlist;
ImportSettings importSettings;
// Whether the "i" panel shows, until the next key press.
bool infoShown = false;
// How "p" plays: the options from the command line.
PlaybackOptions playbackOptions;

// Shows a key byte of 128 or more until the next key press.
void showKeyCode(uint8_t key) {
    drawKeyCode(key);
    flushScreen();
    waitKey();
}

// Shows the open list's file line below the screen when the terminal has a
// spare row there, else on the status line.
void showFileLine() {
    std::string text = cp437ForDisplay(playlist.fileLine());
    bool below = !text.empty() && spareRowsBelow(terminalRows()) > 0;
    setFileLine(below ? std::optional<SideLine>(SideLine{text, 7, 0, 1}) : std::nullopt);
    statusFileLine = below ? "" : text;
}

// Goes to the next (+1) or previous (-1) file of the list.
void stepFile(int direction) {
    std::string message;
    if (playlist.step(movie, direction, importSettings, message))
        currentFrame = 0;
    else if (message.empty() && playlist.isList())
        message = direction > 0 ? "no next file" : "no previous file";
    statusMessage = statusLineMessage(message);
}

// Asks for a name and opens it; a failure leaves the movie without its cues.
void promptAndOpen() {
    std::optional<std::string> typed = promptForName();
    if (!typed) return;
    auto exists = [](const std::string& name) {
        struct stat st {};
        return stat(name.c_str(), &st) == 0;
    };
    std::string name = nameToOpen(*typed, exists);
    OpenedFile opened;
    std::string message;
    currentFrame = 0;
    if (openFile(movie, name, importSettings, opened, message)) {
        statusMessage = statusLineMessage(warningsMessage(opened.warnings));
        playlist.leave();
        playlist.setOpened(std::move(opened));
    } else {
        movie.clearCues();
        statusMessage = statusLineMessage(message);
    }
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
    case Command::Load: promptAndOpen(); break;
    case Command::NextFile: stepFile(+1); break;
    case Command::PreviousFile: stepFile(-1); break;
    case Command::Info: infoShown = true; break;
    case Command::Edit: editShownMovie(movie, currentFrame, playlist.opened()); break;
    case Command::Pan: panForKey(key, terminalRows(), terminalCols()); break;
    case Command::None: break;
    }
    return true;
}

// The standard streams and terminal type the viewer was started with.
Surroundings probeSurroundings() {
    return {isatty(STDOUT_FILENO) == 1, isatty(STDIN_FILENO) == 1, terminalTypeProblem()};
}

// Plays the list in order (again and again with --loop) until it ends, or
// until ESC or q; Enter or space skips to the next file.
void playList(const PlaybackOptions& options, bool keyboard) {
    // A list repeats as a whole; a single file's timeline repeats by itself.
    PlaybackOptions each = options;
    each.loop = options.loop && !playlist.isList();
    for (;;) {
        showFileLine();
        if (playOnTerminal(movie, each, keyboard) || stopSignal()) return;
        std::string message;
        if (playlist.step(movie, +1, importSettings, message)) continue;
        if (!options.loop || !playlist.openFrom(movie, 0, +1, importSettings, message)) return;
    }
}

// Restores the terminal and reports the files that failed to open.
void endViewer() {
    endScreen();
    for (const std::string& failure : playlist.failures())
        std::fprintf(stderr, "cellcine: %s\n", failure.c_str());
    reraiseStopSignal();
}

} // namespace

int main(int argc, char** argv) {
    ViewerStart start =
        prepareViewer({argv + 1, argv + argc}, movie, playlist, probeSurroundings, stdout, stderr);
    if (start.exitStatus >= 0) return start.exitStatus;
    importSettings = start.settings;
    if (!start.edit.empty()) return editFile(start.edit, start.settings);
    statusMessage = statusLineMessage(start.message);
    initScreen();
    installStopSignals();
    if (start.play) {
        playList(start.playback, start.keyboard);
        endViewer();
        return 0;
    }
    playbackOptions = start.playback;
    Clock& clock = systemClock();
    while (!stopSignal()) {
        int code = readKey();
        // A resize only redraws: it is no key press and shows no key code.
        if (code != NO_KEY && !isResizeKey(code)) {
            // A status message and the panel last until the next key press.
            statusMessage.clear();
            infoShown = false;
            if (!handleKey(code)) break;
        }
        if (stopSignal()) break;
        showFileLine();
        clearScreen();
        drawFrameView();
        if (infoShown) drawInfoPanel(infoPanelLines(playlist.opened(), movie));
        drawStatusLine();
        flushScreen();
        pauseSince(clock, clock.now(), PASS_PAUSE_MS);
    }
    endViewer();
    return 0;
}
