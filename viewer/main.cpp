// cellcine: a full-screen viewer and player for character-cell movies.
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "movie/movie.h"
#include "platform/clock.h"
#include "platform/safe_text.h"
#include "platform/signals.h"
#include "screen/capability.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/commands.h"
#include "viewer/edit.h"
#include "viewer/frame_find.h"
#include "viewer/help_panel.h"
#include "viewer/info_panel.h"
#include "viewer/keyboard.h"
#include "viewer/name.h"
#include "viewer/open_typed.h"
#include "viewer/options.h"
#include "viewer/player.h"
#include "viewer/playlist.h"
#include "viewer/progress_line.h"
#include "viewer/prompt.h"
#include "viewer/side_lines.h"
#include "viewer/view.h"
#include "viewer/warning_log.h"

namespace {

constexpr uint32_t PASS_PAUSE_MS = 100;

// The files named on the command line and how they are made into movies.
Playlist playlist;
ImportSettings importSettings;
// Whether the "i" panel, the "?" panel or no status line shows, until the next key press.
bool infoShown = false;
bool helpShown = false;
bool statusHidden = false;
// The warnings of the files shown, for standard error at the end.
WarningLog warningLog;
// How "p" plays: the options from the command line.
PlaybackOptions playbackOptions;
// "/", "n" and "N" in frame view.
FrameFind frameFind;
// Where keys come from: standard input, or the terminal when "-" reads standard input.
FILE* keys = stdin;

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
    statusMessage = message;
}

// Asks for a name and opens it; a failure leaves the movie shown whole.
void promptAndOpen() {
    std::optional<std::string> typed = promptForName();
    if (!typed) return;
    std::string message;
    if (openTyped(*typed, movie, playlist, importSettings, message, homeFolder())) currentFrame = 0;
    statusMessage = message;
}

// PgUp and PgDn page through art scrolled a row a frame, unless the terminal
// is too small for the screen, where they move the view; true when they paged.
bool pageThroughArt(const Key& key) {
    const std::optional<OpenedFile>& file = playlist.opened();
    bool scrolled = file && file->kind == SourceKind::Art &&
                    importSettings.art.show == ArtMovieOptions::Show::Scroll && movie.frameCount > 1;
    if (!scrolled || terminalRows() < SCREEN_ROWS) return false;
    pageFrames(key.code == KeyCode::PageDown ? +1 : -1);
    return true;
}

// Acts on one key press; returns false when the viewer should end.
bool handleKey(const Key& key) {
    switch (commandFor(key)) {
    case Command::ShowCode: showKeyCode(uint8_t(shownCode(key))); break;
    case Command::Quit: return false;
    case Command::Play:
        // The row above the screen, where the terminal has one, names playback's keys.
        if (hasLineAbove()) setLineAbove(SideLine{playbackHintsText(), 7, 0, 1});
        playOnTerminal(movie, playbackOptions, true);
        break;
    case Command::Next: stepFrame(+1); break;
    case Command::Previous: stepFrame(-1); break;
    case Command::First: showEndFrame(false); break;
    case Command::Last: showEndFrame(true); break;
    case Command::Load: promptAndOpen(); break;
    case Command::NextFile: stepFile(+1); break;
    case Command::PreviousFile: stepFile(-1); break;
    case Command::Info: infoShown = true; break;
    case Command::Edit: editShownMovie(movie, currentFrame, playlist.opened()); break;
    case Command::Help: helpShown = true; break;
    case Command::HideStatus: statusHidden = true; break;
    case Command::Page:
        if (!pageThroughArt(key)) panForKey(key, terminalRows(), terminalCols());
        break;
    case Command::Pan: panForKey(key, terminalRows(), terminalCols()); break;
    case Command::Find:
        if (std::optional<std::string> typed = promptForFind()) statusMessage = frameFind.find(*typed);
        break;
    case Command::FindNext: statusMessage = frameFind.again(true); break;
    case Command::FindPrevious: statusMessage = frameFind.again(false); break;
    case Command::None: break;
    }
    return true;
}

// The standard streams and terminal type the viewer was started with.
Surroundings probeSurroundings() {
    return {isatty(STDOUT_FILENO) == 1, isatty(fileno(keys)) == 1, terminalTypeProblem()};
}

// Notes the warnings of the file shown.
void noteWarnings() {
    if (playlist.opened()) warningLog.note(*playlist.opened());
}

// Plays the list in order (again and again with --loop) until it ends, or
// until ESC or q; Enter or space skips to the next file.
void playList(const PlaybackOptions& options, bool keyboard) {
    // A list repeats as a whole; a single file's timeline repeats by itself.
    PlaybackOptions each = options;
    each.loop = options.loop && !playlist.isList();
    for (;;) {
        // The file line goes above the screen, leaving the row below to the progress line.
        std::string line = cp437ForDisplay(playlist.fileLine());
        setLineAbove(line.empty() ? std::nullopt : std::optional<SideLine>(SideLine{line, 7, 0, 1}));
        noteWarnings();
        if (playOnTerminal(movie, each, keyboard) || stopSignal()) return;
        std::string message;
        if (playlist.step(movie, +1, importSettings, message)) continue;
        if (!options.loop || !playlist.openFrom(movie, 0, +1, importSettings, message)) return;
    }
}

// Restores the terminal and reports the files that failed to open and the
// warnings of those shown.
void endViewer() {
    endScreen();
    for (const std::string& failure : playlist.failures()) reportLine(stderr, failure);
    for (const std::string& warning : warningLog.lines()) reportLine(stderr, warning);
    reraiseStopSignal();
}

} // namespace

int main(int argc, char** argv) {
    keys = keyboardStream({argv + 1, argv + argc});
    ViewerStart start =
        prepareViewer({argv + 1, argv + argc}, movie, playlist, probeSurroundings, stdout, stderr);
    if (start.exitStatus >= 0) return start.exitStatus;
    importSettings = start.settings;
    if (!start.edit.empty()) return editFile(start.edit, start.settings);
    statusMessage = start.message;
    initScreen(stdout, keys);
    installStopSignals();
    if (start.play) {
        playList(start.playback, start.keyboard);
        endViewer();
        return 0;
    }
    playbackOptions = start.playback;
    // The status line's row above the screen, from the first pass on.
    setLineAbove(SideLine{});
    Clock& clock = systemClock();
    while (!stopSignal()) {
        Key key = takeLeftKey();
        if (key.code == KeyCode::None) key = readKey();
        // A resize only redraws: it is no key press and shows no key code.
        if (key.code != KeyCode::None && key.code != KeyCode::Resize) {
            // A status message and the panel last until the next key press;
            // the keys that close a panel do nothing else.
            bool panelShown = infoShown || helpShown;
            statusMessage.clear();
            infoShown = helpShown = statusHidden = false;
            frameFind.keyPressed();
            if (!(panelShown && closesPanelOnly(key)) && !handleKey(key)) break;
        }
        if (stopSignal()) break;
        noteWarnings();
        showFileLine();
        clearScreen();
        drawFrameView();
        frameFind.markMatches();
        if (infoShown) drawInfoPanel(infoPanelLines(playlist.opened(), movie));
        if (helpShown) drawInfoPanel(helpPanelLines());
        showStatusLine(terminalRows(), terminalCols(), statusHidden);
        flushScreen();
        pauseSince(clock, clock.now(), PASS_PAUSE_MS);
    }
    endViewer();
    return 0;
}
