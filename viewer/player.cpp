#include "viewer/player.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <deque>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <string>
#include <utility>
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
        if (key.code == KeyCode::None) key = std::exchange(earlyKey_, Key{});
        // After a read that found nothing and a wait that saw nothing come,
        // nothing can be waiting but a resize signalled in between: the
        // keyboard is asked at least every ASK_EVERY polls all the same.
        bool quiet = emptyRead_ && quietWait_ && ++quietPolls_ < ASK_EVERY;
        if (key.code == KeyCode::None && !quiet) {
            key = readKey();
            emptyRead_ = key.code == KeyCode::None;
            quietPolls_ = 0;
        }
        keyNoticed_ = quietWait_ = false;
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
    // Waits on the keyboard and the clock at once: ends at the deadline, or
    // at once when input (or a signal, a resize say) comes first. A wait
    // longer than a tick first reads what came before it (keys held back,
    // a resize), which it would not see; SIGWINCH is blocked from that read
    // into the wait, so none slips in between. Once input is noticed, until
    // the next poll, only the clock.
    bool waitUntil(uint32_t deadline) override {
        quietWait_ = false;
        if (!keyboard_ || keyNoticed_ || keyInputFd() < 0) return PlaybackIo::waitUntil(deadline);
        sigset_t winch, before;
        sigemptyset(&winch);
        sigaddset(&winch, SIGWINCH);
        sigprocmask(SIG_BLOCK, &winch, &before);
        bool noticed = false;
        for (bool first = true;; first = false) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            uint64_t nowNs = uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
            uint32_t ahead = deadline - uint32_t(nowNs / 1000000u);
            if (ahead == 0 || ahead > uint32_t(INT32_MAX)) break;
            if (first && ahead > ONE_TICK_MS && earlyKey_.code == KeyCode::None) {
                earlyKey_ = readKey();
                emptyRead_ = earlyKey_.code == KeyCode::None;
                if (!emptyRead_) {
                    noticed = true;
                    break;
                }
            }
            // To the millisecond boundary at which the clock reads the deadline.
            uint64_t waitNs = uint64_t(ahead) * 1000000u - nowNs % 1000000u;
            timespec wait{time_t(waitNs / 1000000000u), long(waitNs % 1000000000u)};
            pollfd input{keyInputFd(), POLLIN, 0};
            if (ppoll(&input, 1, &wait, &before) != 0) {
                noticed = true;
                break;
            }
            quietWait_ = true;
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        keyNoticed_ = noticed;
        return noticed;
    }
    // Ticks go by unseen unless the progress line is on screen.
    bool quietTicks() override { return spareRowsBelow(terminalRows()) == 0; }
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

    // The keyboard is asked at least this often, whatever the waits saw.
    static constexpr int ASK_EVERY = 10;
    static constexpr uint32_t ONE_TICK_MS = 10;
    Key earlyKey_; // read by a wait, for the next poll
    bool keyboard_;
    bool emptyRead_ = false;  // the last read of the keyboard found nothing
    bool quietWait_ = false;  // the last wait saw no input come
    bool keyNoticed_ = false; // a wait saw input come, not yet read
    int quietPolls_ = 0;      // polls since the keyboard was last asked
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
