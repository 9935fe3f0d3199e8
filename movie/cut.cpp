/*
 * Removes a range of ticks from a movie's timeline, or keeps only that range, in two steps.
 * planCut works on copies of the cues and string table 1 and reports which frames stay and which
 * new ones are needed, failing without touching the movie; applyCut then installs that plan. Cues
 * and markers past the cut move back by its length, and frames that lose their cues are dropped
 * and the rest renumbered. Where the two sides meet, bridgeScreen is given the screen playback
 * showed there.
 */
#include "movie/cut.h"

#include <algorithm>
#include <climits>

#include "movie/markers.h"
#include "movie/splice.h"
#include "movie/timeline.h"

namespace {

// Counts cues that span no tick too; -1 when there are no cues.
int64_t latestEnd(const std::vector<Cue>& cues) {
    int64_t latest = -1;
    for (const Cue& c : cues) latest = std::max<int64_t>(latest, c.end);
    return latest;
}

// `cues` without ticks `from` to `to` - 1, later ticks moved back.
std::vector<Cue> withoutTicks(const std::vector<Cue>& cues, int64_t from, int64_t to) {
    std::vector<Cue> out;
    int64_t gap = to - from;
    for (Cue c : cues) {
        // Such a cue is kept where it ends before the cut, moved back where it ends at or after
        // `to`, and dropped where it ends inside.
        if (c.start > c.end || c.end < 0) {
            // Spans no tick: its end still counts for the timeline's length.
            if (c.end >= to) {
                c.start = int32_t(c.start - gap);
                c.end = int32_t(c.end - gap);
            } else if (c.end >= from) {
                continue;
            }
            out.push_back(c);
            continue;
        }
        bool before = c.start < from, after = c.end >= to;
        // A cue wholly inside the cut is dropped.
        if (!before && !after) continue;
        // Cutting 3..6 (gap 4): a cue 5..9 becomes 3..5, a cue 1..8 becomes 1..4, and a cue 1..4
        // becomes 1..2.
        int64_t start = before ? c.start : std::max<int64_t>(c.start, to) - gap;
        int64_t end = after ? c.end - gap : std::min<int64_t>(c.end, from - 1);
        c.start = int32_t(start);
        c.end = int32_t(end);
        out.push_back(c);
    }
    return out;
}

// `table` with markers at ticks `from` to `to` - 1 dropped and later ones moved back.
void moveMarkers(StringTable& table, int64_t from, int64_t to) {
    std::vector<std::optional<std::string>> kept;
    for (auto& entry : table.entries) {
        // Entries that are not markers, empty slots included, are kept unchanged and in place.
        std::optional<Marker> m = entry ? parseMarkerEntry(*entry) : std::nullopt;
        if (m && m->tick >= from && m->tick < to) continue;
        // Rewritten through markerEntry with the tick moved back by the cut's length.
        if (m && m->tick >= to) entry = markerEntry(m->tick - (to - from), m->label);
        kept.push_back(std::move(entry));
    }
    table.entries = std::move(kept);
}

// Cuts ticks from..to-1 out of `cues` and `table`: `to` past the timeline's end cuts its tail,
// which a cue of no frame keeps to `from` - 1.
void cutTicks(std::vector<Cue>& cues, StringTable& table, int64_t from, int64_t to) {
    int64_t last = latestEnd(cues);
    cues = withoutTicks(cues, from, to);
    moveMarkers(table, from, to);
    // When the cut removes the tail and no remaining cue reaches `from` - 1, a cue of frame -1 at
    // that tick keeps the timeline `from` ticks long.
    if (to > last && latestEnd(cues) < from - 1) {
        Cue keeper;
        keeper.frame = -1;
        keeper.start = keeper.end = int32_t(from - 1);
        cues.push_back(keeper);
    }
}

} // namespace

bool planCut(const MovieData& movie, int64_t from, int64_t to, bool keep, CutPlan& plan, std::string& why) {
    plan = CutPlan{};
    if (from < 0 || to <= from) {
        why = "the range must end after it starts";
        return false;
    }
    int64_t last = latestEnd(movie.cues);
    plan.cues = movie.cues;
    plan.stringTable1 = movie.stringTable1;
    if (movie.cues.empty()) {
        // No timeline: only the markers change.
        if (keep) {
            // Tail first, then head: cutting the head first would shift the ticks from `to` on.
            moveMarkers(plan.stringTable1, to, INT64_MAX);
            moveMarkers(plan.stringTable1, 0, from);
        } else {
            moveMarkers(plan.stringTable1, from, to);
        }
        plan.keptFrames.assign(movie.frames.size(), true);
        return true;
    }
    if (from > last) {
        why = "the range starts after the timeline's last tick, " + std::to_string(last);
        return false;
    }
    // Only a cut, not a keep, can empty the timeline this way.
    if (!keep && from == 0 && to > last) {
        why = "the range holds the whole timeline: nothing would be left";
        return false;
    }
    if (keep) {
        if (to <= last) cutTicks(plan.cues, plan.stringTable1, to, INT64_MAX);
        if (from > 0) cutTicks(plan.cues, plan.stringTable1, 0, from);
    } else {
        cutTicks(plan.cues, plan.stringTable1, from, to);
    }

    // Frames no cue shows any more go; frames no cue showed before stay.
    size_t count = movie.frames.size();
    // Each marks the frames some cue pointed at, in the old cues and in the planned ones; cue
    // frames out of range are ignored.
    std::vector<bool> before(count), after(count);
    for (const Cue& c : movie.cues)
        if (c.frame >= 0 && size_t(c.frame) < count) before[size_t(c.frame)] = true;
    for (const Cue& c : plan.cues)
        if (c.frame >= 0 && size_t(c.frame) < count) after[size_t(c.frame)] = true;
    // A movie keeps one frame at least.
    if (count > 0 && std::none_of(after.begin(), after.end(), [](bool b) { return b; }) &&
        std::all_of(before.begin(), before.end(), [](bool b) { return b; }))
        after[0] = true;
    FrameStore store;
    std::vector<int16_t> renumber(count, -1);
    plan.keptFrames.assign(count, false);
    for (size_t f = 0; f < count; ++f)
        if (after[f] || !before[f]) {
            plan.keptFrames[f] = true;
            renumber[f] = int16_t(store.add(movie.frames[f], false));
        }
    // Frames the store gains past this count are those added for the joins, which become
    // plan.added.
    size_t kept = store.size();
    for (Cue& c : plan.cues) {
        if (c.frame >= 0 && size_t(c.frame) < count)
            c.frame = renumber[size_t(c.frame)];
        else if (c.frame >= 0 && c.frame < MAX_FRAMES)
            c.frame = MAX_FRAMES - 1; // beyond the store: all-zero cells, as before
    }

    // Where the two sides meet, the screen playback showed there.
    if (keep && from > 0)
        bridgeScreen(store, movie.width, movie.height, plan.cues, 0,
                     screenAt(movie.frames, movie.width, movie.height, movie.cues, from));
    // Only when ticks follow the cut does the join at `from` get the screen of the old tick `to`.
    if (!keep && to <= last)
        bridgeScreen(store, movie.width, movie.height, plan.cues, from,
                     screenAt(movie.frames, movie.width, movie.height, movie.cues, to));
    // Checked after bridging, so a join that would need a frame beyond 1000 fails the plan.
    if (store.size() > size_t(MAX_FRAMES)) {
        why = "the cut needs a frame for the screen where it joins, and the movie holds 1000 frames";
        return false;
    }
    plan.added.assign(store.frames().begin() + std::ptrdiff_t(kept), store.frames().end());
    return true;
}

void applyCut(MovieData& movie, CutPlan plan) {
    std::vector<Frame> frames;
    frames.reserve(plan.keptFrames.size() + plan.added.size());
    // Kept frames in their old order, then added ones, match the numbers planCut gave; the plan
    // must come from planCut on this same movie.
    for (size_t f = 0; f < movie.frames.size() && f < plan.keptFrames.size(); ++f)
        if (plan.keptFrames[f]) frames.push_back(movie.frames[f]);
    frames.insert(frames.end(), plan.added.begin(), plan.added.end());
    movie.frames = std::move(frames);
    movie.frameCount = int32_t(movie.frames.size());
    movie.cues = std::move(plan.cues);
    movie.stringTable1 = std::move(plan.stringTable1);
}
