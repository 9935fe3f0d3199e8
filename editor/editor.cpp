/*
 * Runs the interactive editor over a Document: keys are read with a timeout and handed to the
 * Controller, and the Requests it returns are carried out here. Each result (save, art save, name
 * prompt, preview) goes back to the controller, which may answer with another request. An
 * EditorModes object holds the editor's terminal modes for the session, and they are dropped
 * around the name prompt and preview hooks. If a signal ends the session with unsaved changes, the
 * movie goes to a recovery file and the outcome is reported on stderr.
 */
#include "editor/editor.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/controller.h"
#include "editor/editor_view.h"
#include "editor/files.h"
#include "import/ansi_writer.h"
#include "import/sauce.h"
#include "platform/file.h"
#include "platform/safe_text.h"
#include "platform/signals.h"
#include "screen/editor_terminal.h"
#include "screen/layout.h"
#include "screen/terminal.h"

namespace {

// A wait for input that still notices signals now and then.
constexpr int WAIT_MS = 500;

// lstat does not follow links, so a dangling symbolic link still counts as an existing name.
bool fileExists(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
}

// Puts the editor's modes back on for as long as it lives.
struct EditorModes {
    // Constructed and destroyed in pairs, so the modes end even when the session is left by an
    // exception.
    EditorModes() { startEditorInput(keyInputFd(), STDOUT_FILENO); }
    ~EditorModes() { endEditorInput(); }
};

class EditorSession {
  public:
    EditorSession(Document& doc, const EditorHooks& hooks)
        : doc_(doc), hooks_(hooks), controller_(doc, fileExists) {}

    void run() {
        setLinesBelow({});
        // The viewer's status line above the screen says nothing of the editor.
        if (hasLineAbove()) setLineAbove(SideLine{});
        forgetFlushedScreen();
        draw();
        // The timed wait returns at least every WAIT_MS, so a stop signal is noticed within half a
        // second even with no input.
        while (!stopSignal()) {
            Key key = readKeyWithin(WAIT_MS);
            if (key.code == KeyCode::None) {
                // Back from a suspend, curses has blanked the terminal.
                if (resumePending()) draw();
                continue;
            }
            bool leave = act(key);
            // Whatever else is ready (a drag's reports, pasted text) before drawing.
            while (!leave && !stopSignal()) {
                Key more = readKey();
                if (more.code == KeyCode::None) break;
                leave = act(more);
            }
            if (leave || stopSignal()) break;
            draw();
        }
        hideTextCursor();
    }

  private:
    // Acts on one key; true when the editor is to be left.
    bool act(Key key) {
        if (key.code == KeyCode::Resize) {
            // Forgetting the flushed screen makes the next draw repaint the whole terminal at its
            // new size.
            forgetFlushedScreen();
            return false;
        }
        // Mouse positions become frame cells before the controller sees them.
        if (key.code == KeyCode::Mouse) toFrame(key.mouse);
        Request r = controller_.handle(key);
        // At most four requests are chained from one key, e.g. AskName answered by Save answered
        // by none, so replies asking for more cannot loop forever.
        for (int guard = 0; guard < 4 && r.kind != Request::Kind::None; ++guard) {
            switch (r.kind) {
            case Request::Kind::Save: {
                std::string why;
                bool ok = saveMovie(doc_.movie, r.name, why);
                r = controller_.saved(r.name, ok, why);
                break;
            }
            case Request::Kind::SaveArt: {
                std::string why;
                std::vector<std::string> warnings;
                const MovieData& movie = doc_.movie;
                std::string art = ansArtFile(doc_.current(), clampedArea(movie.width, movie.height),
                                             artCredits(movie), sauceDateToday(), warnings);
                bool ok = writeFileAtomically(r.name, art, &why);
                r = controller_.savedArt(r.name, ok, why, warnings);
                break;
            }
            case Request::Kind::AskName: {
                std::optional<std::string> name;
                if (hooks_.askName) {
                    // Editor input is dropped so the hook can read the terminal its own way, then
                    // restored and the screen forgotten because the hook drew over it.
                    endEditorInput();
                    name = hooks_.askName(r.name);
                    startEditorInput(keyInputFd(), STDOUT_FILENO);
                    forgetFlushedScreen();
                }
                // A signal during the prompt leaves at once, before the name is used.
                if (stopSignal()) return true;
                r = controller_.named(name);
                break;
            }
            case Request::Kind::Preview:
                if (hooks_.preview) {
                    endEditorInput();
                    TimelineView& timeline = controller_.timeline;
                    returnFromPreview(timeline, doc_, hooks_.preview(doc_.movie, timeline.panel.playhead));
                    startEditorInput(keyInputFd(), STDOUT_FILENO);
                    forgetFlushedScreen();
                }
                r = {};
                break;
            case Request::Kind::Leave: return true;
            case Request::Kind::None: break;
            }
        }
        return false;
    }

    // A report's terminal cell as a frame cell, -1s outside the frame.
    void toFrame(MouseReport& m) const {
        // A frame window placed at terminal row 2, column 0 and showing frame row 0 maps terminal
        // row 5 to frame row 3.
        ScreenWindow w = screenWindow(terminalRows(), terminalCols());
        int row = m.row - w.termTop, col = m.col - w.termLeft;
        bool inside = row >= 0 && row < w.rows && col >= 0 && col < w.cols;
        m.row = inside ? w.row + row : -1;
        m.col = inside ? w.col + col : -1;
    }

    void draw() {
        int row = 0, col = 0;
        const TimelineView& timeline = controller_.timeline;
        composeEditor(doc_, controller_, canvasRows(timeline, terminalRows()), terminalCols(), screen_,
                      canvas_, row, col);
        bool hide = overlayTimeline(timeline, doc_, terminalRows(), terminalCols(), canvas_);
        bool question = controller_.mode() == EditorMode::Question || controller_.helpShown();
        // The text cursor is hidden while a question or help shows, when the timeline overlay
        // covers it, or when it cannot be placed.
        if (question || hide || !showTextCursorAt(row, col)) hideTextCursor();
        presentCanvas(canvas_);
    }

    Document& doc_;
    const EditorHooks& hooks_;
    Controller controller_;
    Frame screen_{};
    Canvas canvas_;
};

} // namespace

void runEditor(Document& doc, const EditorHooks& hooks) {
    {
        EditorModes modes;
        EditorSession(doc, hooks).run();
    }
    // Only a session stopped by a signal with unsaved changes writes anything.
    if (!stopSignal() || !doc.modified()) return;
    // Ended by a signal or a hang-up: the work goes to a file of its own.
    std::string why;
    std::string name = writeRecovery(doc.movie, doc.path, why);
    // The screen is ended before printing, so the message lands on the normal terminal.
    endScreen();
    if (!name.empty())
        std::fprintf(stderr, "cellcine: unsaved changes written to %s\n", safeText(name, false).c_str());
    else
        std::fprintf(stderr, "cellcine: unsaved changes lost: cannot write a recovery file: %s\n",
                     safeText(why, false).c_str());
}
