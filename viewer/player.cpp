#include "viewer/player.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "movie/markers.h"
#include "movie/playback_keys.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/progress_line.h"
#include "viewer/prompt.h"
#include "viewer/side_lines.h"
#include "viewer/view.h"

namespace {

// Keys read by a playback that was bound to end, for what reads keys next.
std::deque<Key> leftKeys;

// Playback's view of the real terminal, clock and signals.
class TerminalPlaybackIo final : public PlaybackIo {
  public:
    TerminalPlaybackIo(bool keyboard, std::vector<Marker> markers)
        : keyboard_(keyboard), markers_(std::move(markers)) {}
    ~TerminalPlaybackIo() override { setProgressLine(std::nullopt); }

    Clock& clock() override { return systemClock(); }
    Key pollKey() override {
        if (!keyboard_) return {};
        Key key = takeLeftKey();
        if (key.code == KeyCode::None) key = readKey();
        if (key.code == KeyCode::None) return key;
        const KeyBinding<PlayAction>* row = findBinding(playbackKeys(), key);
        if (key.code == KeyCode::Resize || (row && row->action == PlayAction::Pan)) {
            panForKey(key, terminalRows(), terminalCols());
            present();
            return {};
        }
        bool quits = row && row->action == PlayAction::Quit;
        if (!quit_ && quits) quitTick_ = state_.tick;
        lastKey_ = key;
        quitBefore_ = quit_;
        note_.clear();
        quit_ = quit_ || quits;
        return key;
    }
    void leaveKey(const Key&) override {
        leftKeys.push_back(lastKey_);
        quit_ = quitBefore_;
    }
    void flush() override { bufferChanged_ = true; }
    void showState(const PlaybackState& state) override {
        state_ = state;
        if (bufferChanged_ || lineShown() != shown_) present();
    }
    std::optional<std::string> askFind() override {
        std::optional<std::string> typed = keyboard_ ? promptForFind() : std::nullopt;
        bufferChanged_ = true;
        return typed ? std::optional<std::string>(cp437ForDisplay(*typed)) : std::nullopt;
    }
    void say(const std::string& text) override { note_ = text; }
    // A key poll that finds the terminal hung up records it as SIGHUP.
    bool stopRequested() override { return stopSignal() != 0; }
    // Whether ESC or "q" was pressed.
    bool quit() const { return quit_; }
    // The tick on screen when ESC or "q" was pressed, else the last one shown.
    int64_t tickReached() const { return quit_ ? quitTick_ : state_.tick; }

  private:
    // The progress line as the terminal shows it now: empty when it has no
    // spare row and playback runs.
    std::string lineShown() const {
        if (spareRowsBelow(terminalRows()) == 0 && !state_.paused) return {};
        return progressText(state_, std::min(terminalCols(), SCREEN_COLS), markers_, note_);
    }
    // Shows the buffer and the progress line at the terminal's size.
    void present() {
        shown_ = lineShown();
        bufferChanged_ = false;
        if (spareRowsBelow(terminalRows()) > 0) {
            setProgressLine(SideLine{shown_, PROGRESS_FG, PROGRESS_BG, PROGRESS_BRIGHT});
            flushScreen();
            return;
        }
        setProgressLine(std::nullopt);
        if (shown_.empty()) {
            flushScreen();
            return;
        }
        // Over the top row of what the terminal shows, for this flush only.
        ScreenWindow w = screenWindow(terminalRows(), terminalCols());
        std::vector<Cell> saved;
        for (size_t i = 0; i < shown_.size() && w.col + int(i) < SCREEN_COLS; ++i) {
            Cell& cell = screenCells.at(w.row, w.col + int(i));
            saved.push_back(cell);
            cell = {uint8_t(shown_[i]), PROGRESS_FG, PROGRESS_BG, PROGRESS_BRIGHT};
        }
        flushScreen();
        for (size_t i = 0; i < saved.size(); ++i) screenCells.at(w.row, w.col + int(i)) = saved[i];
    }

    bool keyboard_;
    PlaybackState state_;
    bool bufferChanged_ = false;
    std::string shown_;
    bool quit_ = false;
    Key lastKey_;             // the key pollKey last returned
    bool quitBefore_ = false; // quit_ before that key
    std::vector<Marker> markers_;
    std::string note_; // said about the last key, until the next
    int64_t quitTick_ = 0;
};

} // namespace

Key takeLeftKey() {
    if (leftKeys.empty()) return {};
    Key key = leftKeys.front();
    leftKeys.pop_front();
    return key;
}

bool playOnTerminal(Movie& movie, const PlaybackOptions& options, bool keyboard, int64_t* tickReached) {
    TerminalPlaybackIo io(keyboard, movieMarkers(movie.stringTable1));
    movie.play(io, options);
    if (tickReached) *tickReached = io.tickReached();
    return io.quit();
}

int64_t previewOnTerminal(const MovieData& data, int64_t startTick) {
    auto shown = std::make_unique<Movie>();
    MovieData copy = data;
    copy.frameCount = int32_t(copy.frames.size());
    shown->take(std::move(copy));
    setLinesBelow({});
    clearScreen();
    int64_t reached = startTick;
    playOnTerminal(*shown, PlaybackOptions{1, startTick, false}, true, &reached);
    leftKeys.clear();
    setLinesBelow({});
    return reached;
}
