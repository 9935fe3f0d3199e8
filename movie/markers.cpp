/*
 * Writes, reads and searches markers kept as text entries in a string table. markerEntry builds
 * the text and parseMarkerEntry reads it back. movieMarkers collects the entries that parse and
 * sorts them by tick, which markerFrom relies on for its binary searches.
 */
#include "movie/markers.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

constexpr std::string_view PREFIX = "marker=";

} // namespace

// For tick 120 with label "Intro" this gives "marker=120 Intro"; with an empty label,
// "marker=120".
std::string markerEntry(int64_t tick, const std::string& label) {
    std::string entry(PREFIX);
    entry.append(std::to_string(tick));
    if (!label.empty()) entry.append(" ").append(label);
    return entry;
}

std::optional<Marker> parseMarkerEntry(const std::string& entry) {
    if (entry.compare(0, PREFIX.size(), PREFIX) != 0) return std::nullopt;
    const char* first = entry.data() + PREFIX.size();
    const char* last = entry.data() + entry.size();
    int64_t tick = -1;
    auto [end, ec] = std::from_chars(first, last, tick);
    // from_chars accepts a leading minus for signed types, so '-' is rejected here to keep ticks
    // at 0 or more.
    if (ec != std::errc() || end == first || *first == '-' || tick > INT_MAX) return std::nullopt;
    // Anything after the tick other than a space, as in "marker=12x", means the entry is not a
    // marker. "marker=12 " yields an empty label.
    if (end != last && *end != ' ') return std::nullopt;
    return Marker{tick, end == last ? std::string() : std::string(end + 1, last)};
}

// Entries without text are skipped. The stable sort keeps table order among markers of equal tick.
std::vector<Marker> movieMarkers(const StringTable& table) {
    std::vector<Marker> markers;
    for (const auto& entry : table.entries)
        if (entry)
            if (std::optional<Marker> m = parseMarkerEntry(*entry)) markers.push_back(std::move(*m));
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.tick < b.tick; });
    return markers;
}

// The tick itself never matches: with markers at 100 and 200 and tick 100, forward finds 200 and
// backward finds none.
const Marker* markerFrom(const std::vector<Marker>& markers, int64_t tick, bool forward) {
    if (forward) {
        auto it = std::upper_bound(markers.begin(), markers.end(), tick,
                                   [](int64_t t, const Marker& m) { return t < m.tick; });
        return it == markers.end() ? nullptr : &*it;
    }
    auto it = std::lower_bound(markers.begin(), markers.end(), tick,
                               [](const Marker& m, int64_t t) { return m.tick < t; });
    return it == markers.begin() ? nullptr : &*--it;
}
