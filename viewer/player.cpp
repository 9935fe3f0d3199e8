#include "viewer/player.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/signals.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "viewer/progress_line.h"
#include "viewer/side_lines.h"

namespace {

// Playback's view of the real terminal, clock and signals.
class TerminalPlaybackIo final : public PlaybackIo {
  public:
    explicit TerminalPlaybackIo(bool keyboard) : keyboard_(keyboard) {}
    ~TerminalPlaybackIo() override { setProgressLine(std::nullopt); }

    Clock& clock() override { return systemClock(); }
    int pollKey() override {
        if (!keyboard_) return NO_KEY;
        int code = readKey();
        if (code == NO_KEY || code == IGNORED_KEY) return code;
        if (isResizeKey(code) || panForKey(code, terminalRows(), terminalCols())) {
            present();
            return NO_KEY;
        }
        // Keypad keys type what they bear, but keypad Enter is no skip key.
        int typed = translateKeypadKey(code);
        if (!quit_ && (typed == 27 || typed == 'q')) quitTick_ = state_.tick;
        quit_ = quit_ || typed == 27 || typed == 'q';
        return typed == '\n' ? code : typed;
    }
    void flush() override { bufferChanged_ = true; }
    void showState(const PlaybackState& state) override {
        state_ = state;
        if (bufferChanged_ || lineShown() != shown_) present();
    }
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
        return progressText(state_, std::min(terminalCols(), SCREEN_COLS));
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
    int64_t quitTick_ = 0;
};

} // namespace

bool playOnTerminal(Movie& movie, const PlaybackOptions& options, bool keyboard, int64_t* tickReached) {
    // Playback polls the keyboard once a tick and must never block there.
    setNoDelay(true);
    TerminalPlaybackIo io(keyboard);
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
    setLinesBelow({});
    return reached;
}
