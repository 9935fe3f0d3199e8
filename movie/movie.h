// The one movie the program holds: a fixed frame store, header, cues and
// two string tables.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/cell.h"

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

// What playback needs from the outside world: time, keys and the display.
class PlaybackIo {
  public:
    virtual ~PlaybackIo() = default;
    // The millisecond counter and sleeping.
    virtual Clock& clock() = 0;
    // One key poll without waiting: a key code, or a negative value for none.
    virtual int pollKey() = 0;
    // Shows the screen buffer.
    virtual void flush() = 0;
    // True once the program has been asked to end (a signal).
    virtual bool stopRequested() { return false; }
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
    // Runs the timeline until the last cue has ended or a skip key is pressed.
    void play(PlaybackIo& io);
};

// The program's movie: an empty one-frame 80 x 25 movie until a load.
extern Movie movie;
