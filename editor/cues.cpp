/*
 * Builds and edits timeline cues and the movie's size, title and author, keeping every tick
 * between 0 and LAST_TICK. Each function works on copies and returns nullopt, or false with a
 * reason, when an edit is impossible or would change nothing. Text fields are read only by
 * parseCount, which takes plain digits. The title and author are kept as "key=value" entries in
 * stringTable1.
 */
#include "editor/cues.h"

#include <algorithm>
#include <climits>

namespace {

// Cue ticks are int32_t, so this is the last tick any cue may use.
constexpr int64_t LAST_TICK = INT32_MAX;

// A whole decimal number of up to 18 digits, nothing else.
std::optional<int64_t> parseCount(const std::string& text) {
    // Eighteen digits stay below the int64_t limit, so the sum cannot overflow. Signs and spaces
    // are rejected, so "-5" and " 5" both give nullopt.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The entry of `table` whose text starts with `key`, or -1.
long findEntry(const StringTable& table, const std::string& key) {
    for (size_t i = 0; i < table.entries.size(); ++i)
        if (table.entries[i] && table.entries[i]->compare(0, key.size(), key) == 0) return long(i);
    return -1;
}

// Sets, adds or (when `value` is empty) removes the entry `key` + `value`.
void setEntry(StringTable& table, const std::string& key, const std::string& value) {
    long at = findEntry(table, key);
    if (value.empty()) {
        // Only the first matching entry is removed.
        if (at >= 0) table.entries.erase(table.entries.begin() + at);
        return;
    }
    std::string entry = key;
    entry += value;
    if (at >= 0)
        table.entries[size_t(at)] = entry;
    else
        table.entries.emplace_back(entry);
}

std::string entryValue(const StringTable& table, const std::string& key) {
    long at = findEntry(table, key);
    // An entry that is absent reads as "".
    return at < 0 ? std::string() : table.entries[size_t(at)]->substr(key.size());
}

} // namespace

std::optional<Cue> newCueFor(const MovieData& movie, int16_t frame) {
    int64_t start = 0;
    // A new cue starts one tick after the latest end of any cue, or at 0 when there are none. For
    // example, ends of 9 and 409 give a start of 410.
    for (const Cue& c : movie.cues) start = std::max<int64_t>(start, int64_t(c.end) + 1);
    if (start + NEW_CUE_TICKS - 1 > LAST_TICK) return std::nullopt;
    Cue cue;
    cue.frame = frame;
    cue.start = int32_t(start);
    cue.end = int32_t(start + NEW_CUE_TICKS - 1);
    return cue;
}

std::optional<Cue> shiftedCue(const Cue& cue, int64_t delta) {
    // A start read from a file may lie before tick 0; it may still move later.
    int64_t lowest = std::min<int64_t>(0, cue.start) - cue.start;
    int64_t highest = LAST_TICK - std::max<int64_t>(cue.start, cue.end);
    // The bounds are widened to include 0 so a cue already past one bound cannot move that way,
    // and the clamp never gets reversed limits. For example, start 100 with delta -500 clamps to
    // -100, so the cue starts at 0.
    delta = std::clamp(delta, std::min<int64_t>(lowest, 0), std::max<int64_t>(highest, 0));
    if (delta == 0) return std::nullopt;
    Cue moved = cue;
    moved.start = int32_t(cue.start + delta);
    moved.end = int32_t(cue.end + delta);
    return moved;
}

std::optional<Cue> endMovedCue(const Cue& cue, int64_t delta) {
    int64_t end = std::clamp<int64_t>(int64_t(cue.end) + delta, cue.start, LAST_TICK);
    // An end read from a file may lie outside [start, LAST_TICK], where the clamp alone could move
    // it against `delta`. For example, end 5 with start 10 and delta -1 clamps to 10, and min
    // brings it back to 5, giving nullopt.
    if (delta < 0) end = std::min<int64_t>(end, cue.end);
    if (delta > 0) end = std::max<int64_t>(end, cue.end);
    if (end == cue.end) return std::nullopt;
    Cue moved = cue;
    moved.end = int32_t(end);
    return moved;
}

std::optional<std::vector<Cue>> flipbookCues(size_t frameCount, int64_t ticks) {
    if (ticks < 1 || frameCount == 0 || frameCount > size_t(MAX_FRAMES)) return std::nullopt;
    if (int64_t(frameCount) * ticks - 1 > LAST_TICK) return std::nullopt;
    std::vector<Cue> cues(frameCount);
    // Frame i holds ticks i * ticks to (i + 1) * ticks - 1. For example, three frames of 4 ticks
    // give 0-3, 4-7 and 8-11.
    for (size_t i = 0; i < frameCount; ++i) {
        cues[i].frame = int16_t(i);
        cues[i].start = int32_t(int64_t(i) * ticks);
        cues[i].end = int32_t(int64_t(i + 1) * ticks - 1);
    }
    return cues;
}

CueFields fieldsOf(const Cue& cue) {
    // The frame is shown counting from 1, and a frame of -1 shows as "none".
    return {cue.frame < 0 ? "none" : std::to_string(int(cue.frame) + 1), std::to_string(cue.start),
            std::to_string(cue.end), (cue.flags & CUE_SKIP_BLANKS) != 0};
}

std::optional<Cue> cueFromFields(const MovieData& movie, const Cue& base, const CueFields& fields,
                                 std::string& why) {
    Cue cue = base;
    // Both "none" and "0" leave the cue without a frame.
    if (fields.frame == "none" || fields.frame == "0") {
        cue.frame = -1;
    } else {
        std::optional<int64_t> frame = parseCount(fields.frame);
        if (!frame || *frame < 1 || *frame > int64_t(movie.frames.size())) {
            why = "frame must be a number from 1 to " + std::to_string(movie.frames.size()) + ", or none";
            return std::nullopt;
        }
        cue.frame = int16_t(*frame - 1);
    }
    std::optional<int64_t> start = parseCount(fields.start);
    if (!start || *start > LAST_TICK) {
        why = "start must be a tick from 0 to " + std::to_string(LAST_TICK);
        return std::nullopt;
    }
    std::optional<int64_t> end = parseCount(fields.end);
    if (!end || *end > LAST_TICK) {
        why = "end must be a tick from 0 to " + std::to_string(LAST_TICK);
        return std::nullopt;
    }
    if (*end < *start) {
        why = "end must not come before start";
        return std::nullopt;
    }
    cue.start = int32_t(*start);
    cue.end = int32_t(*end);
    // Only the skip-blanks bit follows the form; the base cue's other flags are kept.
    cue.flags = uint16_t(fields.skipBlanks ? cue.flags | CUE_SKIP_BLANKS : cue.flags & ~CUE_SKIP_BLANKS);
    return cue;
}

MovieValues valuesOf(const MovieData& movie) {
    return {std::to_string(movie.width), std::to_string(movie.height),
            entryValue(movie.stringTable1, "title="), entryValue(movie.stringTable1, "author=")};
}

bool applyValues(const MovieValues& values, uint32_t& width, uint32_t& height, StringTable& table1,
                 std::string& why) {
    // Nothing is written until every field has passed, so a failure leaves width, height and the
    // table unchanged.
    std::optional<int64_t> w = parseCount(values.width);
    if (!w || *w > SCREEN_COLS) {
        why = "width must be a number from 0 to " + std::to_string(SCREEN_COLS);
        return false;
    }
    std::optional<int64_t> h = parseCount(values.height);
    if (!h || *h > SCREEN_ROWS) {
        why = "height must be a number from 0 to " + std::to_string(SCREEN_ROWS);
        return false;
    }
    // An entry's length is a 16-bit field.
    if (values.title.size() + 6 > size_t(INT16_MAX) || values.author.size() + 7 > size_t(INT16_MAX)) {
        why = "a title or author of that length does not fit the file";
        return false;
    }
    width = uint32_t(*w);
    height = uint32_t(*h);
    // An empty title or author removes its entry rather than storing "title=" alone.
    setEntry(table1, "title=", values.title);
    setEntry(table1, "author=", values.author);
    return true;
}
