// The one movie the program holds: a fixed frame store, header, cues and
// two string tables.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/cell.h"
#include "screen/key.h"

class Clock;
struct MovieData;

inline constexpr int MAX_FRAMES = 1000;
// Cue flag: cells whose character is a space or 0 are not drawn.
inline constexpr uint16_t CUE_SKIP_BLANKS = 1;

// Shows frame `frame` from tick `start` to tick `end`, both inclusive.
struct Cue {
    int16_t frame = 0; // -1: shows nothing
    int32_t start = 0;
    int32_t end = 0;
    int16_t aux0 = -1;
    int16_t aux1 = -1;
    int16_t aux2 = -1;
    uint16_t flags = 0;
    bool operator==(const Cue&) const = default;
};

// Byte strings from the file; an entry without text is empty (nullopt).
struct StringTable {
    std::vector<std::optional<std::string>> entries;
    // Frees every string and empties the table.
    void clear() { entries.clear(); }
    bool operator==(const StringTable&) const = default;
};

// The speeds playback runs at: 1/8x to 16x.
inline constexpr double MIN_SPEED = 0.125;
inline constexpr double MAX_SPEED = 16;

// How a playback starts.
struct PlaybackOptions {
    double speed = 1;      // MIN_SPEED to MAX_SPEED
    int64_t startTick = 0; // the first tick shown; past the end means the last tick
    bool loop = false;     // start again at the end, until ESC or "q"
};

// Where a playback is, for a progress display.
struct PlaybackState {
    int64_t tick = 0;  // the tick on screen
    int64_t ticks = 1; // ticks in the whole timeline
    bool paused = false;
    double speed = 1;
    bool operator==(const PlaybackState&) const = default;
};

// What playback needs from the outside world: time, keys and the display.
class PlaybackIo {
  public:
    virtual ~PlaybackIo() = default;
    // The millisecond counter and sleeping.
    virtual Clock& clock() = 0;
    // One key poll without waiting: a key, code None for none.
    virtual Key pollKey() = 0;
    // Waits until the clock reaches `deadline`; true when it ends sooner
    // because a key may be waiting. By default a plain sleep.
    virtual bool waitUntil(uint32_t deadline);
    // True when no one sees the ticks between two changes of the screen
    // (no time shown on screen, say): playback then waits through them
    // without drawing each, unless a key comes.
    virtual bool quietTicks() { return false; }
    // The key last polled, read once playback was bound to end: playback
    // does not act on it, and leaves it to whoever reads keys next.
    virtual void leaveKey(const Key&) {}
    // The screen buffer has changed: show it, at the latest by the next
    // showState, which follows every flush within the same tick.
    virtual void flush() = 0;
    // Where playback is; given after every tick drawn and every pause,
    // jump or change of speed.
    virtual void showState(const PlaybackState&) {}
    // True once the program has been asked to end (a signal).
    virtual bool stopRequested() { return false; }
    // Asks for text to find, as CP437 bytes, while paused; nothing when
    // cancelled. The screen buffer is as it was afterwards.
    virtual std::optional<std::string> askFind() { return std::nullopt; }
    // Says something about the key just pressed ("no markers"), until the next key.
    virtual void say(const std::string&) {}
};

class Movie {
  public:
    Frame frames[MAX_FRAMES]{};
    int32_t frameCount = 1;
    uint32_t width = SCREEN_COLS;
    uint32_t height = SCREEN_ROWS;
    StringTable stringTable1;
    StringTable stringTable2;
    std::vector<Cue> cues;

    // Drops every cue.
    void clearCues() { cues.clear(); }
    // Loads the movie file `name`. The cues are dropped first; anything else
    // changes only when the whole file is valid. Returns whether it loaded; on
    // failure sets `why`, if given, to the reason in words ("no such file").
    bool load(const char* name, std::string* why = nullptr);
    // Replaces the whole movie with `data` (at most MAX_FRAMES frames).
    void take(MovieData&& data);
    // Runs the timeline over whatever the screen buffer holds until the last
    // cue has ended or a skip key is pressed (with `loop`, until ESC or "q"),
    // acting on the keys of movie/playback_keys.h: "/" pauses, asks for text
    // and goes to the next tick at which it appears on screen, "n" and "N"
    // to the next and previous such tick, the matches in reverse video until
    // the next key. A jump shows exactly the screen playing without a break
    // from tick 0 would show.
    void play(PlaybackIo& io, const PlaybackOptions& options = {});
};

// The program's movie: an empty one-frame 80 x 25 movie until a load.
extern Movie movie;
