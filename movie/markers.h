// Markers: labelled places on a movie's timeline, kept in string table 1 as
// entries "marker=TICK LABEL".
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "movie/movie.h"

struct Marker {
    int64_t tick = 0;
    std::string label; // CP437 bytes, possibly empty
    bool operator==(const Marker&) const = default;
};

// The string table entry for a marker at `tick` (0 or more) with `label`.
std::string markerEntry(int64_t tick, const std::string& label);

// The marker that the string table entry `entry` is, if it is one:
// "marker=TICK[ LABEL]" with TICK from 0 to 2^31-1.
std::optional<Marker> parseMarkerEntry(const std::string& entry);

// The markers `table` holds, by tick (entries of equal ticks in table order);
// entries that are not "marker=TICK[ LABEL]" with TICK from 0 to 2^31-1 are
// not markers.
std::vector<Marker> movieMarkers(const StringTable& table);

// The first marker after `tick` (forward) or the last one before it; null
// when there is none.
const Marker* markerFrom(const std::vector<Marker>& markers, int64_t tick, bool forward);
