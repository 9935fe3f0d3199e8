/*
 * Joins several movies into one by laying their timelines end to end, each part shifted by the
 * running tick offset. Frames of every part go through one FrameStore, and each cue's frame number
 * is remapped to the store slot its frame got. After each later part, the seam between parts is
 * handed to bridgeScreen along with that part's screen at its own tick 0. Later parts' markers are
 * re-entered in the first movie's string table 1 at shifted ticks. The frame total is checked only
 * after all parts are in.
 */
#include "movie/join.h"

#include <algorithm>
#include <climits>

#include "movie/markers.h"
#include "movie/splice.h"
#include "movie/timeline.h"

namespace {

std::string sizeText(const MovieData& m) {
    return std::to_string(m.width) + " x " + std::to_string(m.height);
}

} // namespace

bool joinMovies(const std::vector<JoinPart>& parts, MovieData& out, std::string& why) {
    // Reset first, so every refusal leaves an empty movie in out.
    out = MovieData{};
    if (parts.empty()) {
        why = "nothing to join";
        return false;
    }
    const MovieData& first = *parts[0].movie;
    for (const JoinPart& p : parts) {
        if (p.movie->cues.empty()) {
            why = p.name + " has no cues: only timelines can be joined";
            return false;
        }
        if (p.movie->width != first.width || p.movie->height != first.height) {
            why = parts[0].name + " is " + sizeText(first) + " but " + p.name + " is " + sizeText(*p.movie) +
                  ": movies of different sizes cannot be joined";
            return false;
        }
    }
    out.width = first.width;
    out.height = first.height;
    out.stringTable1 = first.stringTable1;
    out.stringTable2 = first.stringTable2;
    FrameStore store;
    int64_t offset = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        const MovieData& m = *parts[k].movie;
        // Maps this part's frame numbers to store slots, capped at INT16_MAX to fit Cue::frame.
        std::vector<int16_t> index(m.frames.size());
        for (size_t f = 0; f < m.frames.size(); ++f)
            index[f] = int16_t(std::min<size_t>(store.add(m.frames[f], true), INT16_MAX));
        int64_t latest = -1;
        for (Cue c : m.cues) {
            latest = std::max<int64_t>(latest, c.end);
            // A cue with start after end or end before 0 covers no tick; only later parts drop
            // these.
            bool drawsNothing = c.start > c.end || c.end < 0;
            if (k > 0 && drawsNothing) continue;
            // A frame number past this part's frames but under MAX_FRAMES gets a blank frame
            // added; a negative or larger one becomes -1.
            if (c.frame >= 0 && size_t(c.frame) < m.frames.size())
                c.frame = index[size_t(c.frame)];
            else if (c.frame >= 0 && c.frame < MAX_FRAMES)
                c.frame =
                    int16_t(std::min<size_t>(store.add(Frame{}, true), INT16_MAX)); // what the store held
            else
                c.frame = -1;
            // Only later parts have starts clamped to 0 before shifting; the first part's cues
            // keep their starts.
            if (k > 0) c.start = int32_t(std::max<int64_t>(c.start, 0) + offset);
            // The check is done in 64 bits before narrowing, since the end is stored as int32_t.
            if (offset + c.end > INT_MAX) {
                why = "the joined timeline would run past the largest tick";
                return false;
            }
            c.end = int32_t(c.end + offset);
            out.cues.push_back(c);
        }
        // Skipped once the store is already over the limit, as the join is then refused below.
        if (k > 0 && store.size() <= size_t(MAX_FRAMES))
            bridgeScreen(store, out.width, out.height, out.cues, offset,
                         screenAt(m.frames, m.width, m.height, m.cues, 0));
        if (k > 0)
            for (const Marker& marker : movieMarkers(m.stringTable1))
                out.stringTable1.entries.emplace_back(markerEntry(marker.tick + offset, marker.label));
        // With a part whose latest end is 99, its ticks are 0..99 and the next part starts at tick
        // 100.
        offset += latest + 1;
    }
    // Counted after every part, so the message gives the full total.
    if (store.size() > size_t(MAX_FRAMES)) {
        why = "the joined movie would hold " + std::to_string(store.size()) +
              " frames, and a movie holds at most 1000";
        return false;
    }
    out.frames = std::move(store.frames());
    out.frameCount = int32_t(out.frames.size());
    return true;
}
