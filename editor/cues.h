// Edits of a movie's list of cues and of its own values, each checked
// against the file format's ranges. Cue and frame numbers are shown from 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "movie/reader.h"

// How long a cue added with `a` lasts, in ticks.
inline constexpr int32_t NEW_CUE_TICKS = 100;

// The cue `a` adds for frame `frame`: from the tick after the largest end
// (tick 0 without cues) for NEW_CUE_TICKS ticks; nullopt when that would pass
// the largest tick.
std::optional<Cue> newCueFor(const MovieData& movie, int16_t frame);

// `cue` moved `delta` ticks later (earlier when negative), as far as the
// first tick (0) and the largest tick allow; nullopt when it cannot move.
std::optional<Cue> shiftedCue(const Cue& cue, int64_t delta);

// `cue` with its end moved `delta` ticks, never before its start nor past
// the largest tick; nullopt when the end cannot move that way.
std::optional<Cue> endMovedCue(const Cue& cue, int64_t delta);

// The cues of a flipbook of `frameCount` frames, each shown `ticks` ticks in
// order from tick 0; nullopt when the last end would pass the largest tick.
std::optional<std::vector<Cue>> flipbookCues(size_t frameCount, int64_t ticks);

// The cue form's fields as typed: frame (from 1, or "none"), start, end, and
// whether blanks are skipped.
struct CueFields {
    std::string frame;
    std::string start;
    std::string end;
    bool skipBlanks = false;
};

// The fields showing `cue`.
CueFields fieldsOf(const Cue& cue);

// Checks typed fields against `movie` and builds the cue from `base` (whose
// aux values and other flags are kept); on failure returns nullopt and sets
// `why` to a sentence naming the field.
std::optional<Cue> cueFromFields(const MovieData& movie, const Cue& base, const CueFields& fields,
                                 std::string& why);

// The movie's own values as the Alt+I form edits them.
struct MovieValues {
    std::string width;
    std::string height;
    std::string title;  // string table 1's "title=" entry, without the key
    std::string author; // string table 1's "author=" entry
};

// The values `movie` has now.
MovieValues valuesOf(const MovieData& movie);

// The header and string table 1 the values give: width 0-80, height 0-25;
// the first "title=" and "author=" entries replaced (added at the end when
// absent, removed when emptied), every other entry kept as it is. On a bad
// value returns false and sets `why`.
bool applyValues(const MovieValues& values, uint32_t& width, uint32_t& height, StringTable& table1,
                 std::string& why);
