/*
 * Finds text on the screens a movie plays, in its stored frames and in its string tables, and
 * paints it out. A TextMatcher, either plain SearchText or a POSIX regex, turns a row or a string
 * into [start, end) spans. Helpers lift those spans to rows of the visible area, to cells, or to
 * appearance events over the timeline. redactMovie works in rounds. Each round maps every matched
 * cell of every shown screen back to the frame that supplies it, scans every stored frame
 * directly, and paints the glyph into those cells and into the matching table bytes. A final
 * recount by remainingMatches decides whether it succeeded.
 */
#include "movie/redact.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <regex.h>
#include <set>

#include "movie/timeline.h"

namespace {

// Painting can itself form a new match, for example when the glyph is part of the pattern, so
// rounds repeat. The cap stops a glyph that keeps matching from looping forever; whatever is left
// is reported afterwards.
constexpr int MAX_ROUNDS = 16;

// Spans end at the start plus the original text's length, which holds because folding maps each
// byte to exactly one byte. Starts may overlap: "aa" in "aaa" gives (0,2) and (1,3).
class PlainMatcher final : public TextMatcher {
  public:
    explicit PlainMatcher(const SearchText& text) : text_(text) {}
    std::vector<std::pair<size_t, size_t>> matches(std::string_view line) const override {
        std::vector<std::pair<size_t, size_t>> spans;
        for (size_t at : text_.matchesInText(line)) spans.emplace_back(at, at + text_.text().size());
        return spans;
    }

  private:
    SearchText text_;
};

class RegexMatcher final : public TextMatcher {
  public:
    RegexMatcher() = default;
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;
    // regex_ is freed only after a successful regcomp, so a failed compile is never passed to
    // regfree.
    ~RegexMatcher() override {
        if (compiled_) regfree(&regex_);
    }
    // On failure the library's message, truncated to the 256-byte buffer if longer, goes into
    // `why` and compiled_ stays false.
    bool compile(const std::string& pattern, bool ignoreCase, std::string& why) {
        int status = regcomp(&regex_, pattern.c_str(), REG_EXTENDED | (ignoreCase ? REG_ICASE : 0));
        if (status == 0) return compiled_ = true;
        char message[256];
        regerror(status, &regex_, message, sizeof message);
        why = message;
        return false;
    }
    std::vector<std::pair<size_t, size_t>> matches(std::string_view line) const override {
        // The copy gives regexec a NUL-terminated string. Byte 0 becomes a space, so it matches as
        // a blank and does not end the C string early. Trailing blanks are trimmed so that `$`
        // matches at the end of the text, not at the screen edge. Spans are offsets into this
        // trimmed prefix, so they are also valid offsets into `line`.
        std::string text(line);
        for (char& c : text)
            if (c == 0) c = ' ';
        while (!text.empty() && text.back() == ' ') text.pop_back();
        std::vector<std::pair<size_t, size_t>> spans;
        size_t at = 0;
        // Each search starts at `at`, and REG_NOTBOL stops `^` from matching mid-row. An empty
        // match is skipped by stepping one byte past it. For `a*` on "ba": an empty match at 0
        // sets `at` to 1, then (1,2) is kept, then an empty match at 2 ends the loop.
        while (at <= text.size()) {
            regmatch_t m{};
            if (regexec(&regex_, text.c_str() + at, 1, &m, at > 0 ? REG_NOTBOL : 0) != 0) break;
            size_t start = at + size_t(m.rm_so), end = at + size_t(m.rm_eo);
            if (end > start) spans.emplace_back(start, end);
            at = end > start ? end : start + 1;
        }
        return spans;
    }

  private:
    regex_t regex_{};
    bool compiled_ = false;
};

// The declared size is clamped to the Frame's array, so a header claiming more columns or rows
// never reads past a Frame.
int shownCols(uint32_t width) { return int(std::min<uint32_t>(width, SCREEN_COLS)); }
int shownRows(uint32_t height) { return int(std::min<uint32_t>(height, SCREEN_ROWS)); }

// The raw cell bytes are kept, including 0; each matcher reads byte 0 as a space.
std::string rowLine(const Frame& screen, int row, int cols) {
    std::string line(size_t(cols), ' ');
    for (int col = 0; col < cols; ++col) line[size_t(col)] = char(screen.at(row, col).ch);
    return line;
}

using Matchers = std::vector<std::unique_ptr<TextMatcher>>;

// Every match of `matchers` in `line`.
std::vector<std::pair<size_t, size_t>> allMatches(const Matchers& matchers, std::string_view line) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (const auto& m : matchers) {
        auto found = m->matches(line);
        spans.insert(spans.end(), found.begin(), found.end());
    }
    return spans;
}

// The matches on the shown part of `screen`, as (row, start, end).
std::vector<std::array<size_t, 3>> screenMatches(const Matchers& matchers, const Frame& screen,
                                                 uint32_t width, uint32_t height) {
    // A (row, start, end) triple serves both as a count and as the identity of a match when
    // comparing one screen with the next.
    std::vector<std::array<size_t, 3>> found;
    for (int row = 0; row < shownRows(height); ++row)
        for (auto [start, end] : allMatches(matchers, rowLine(screen, row, shownCols(width))))
            found.push_back({size_t(row), start, end});
    return found;
}

// Gives `glyph` to every byte of every match in the entries of `table`;
// returns how many entries changed, adding their places to `changed`.
void redactTable(StringTable& table, const Matchers& matchers, uint8_t glyph, int tableNumber,
                 std::set<std::pair<int, size_t>>& changed) {
    // Each matched byte is replaced one for one, so an entry keeps its length. (table, index)
    // pairs go into a set, so an entry hit by many matches or in several rounds counts once.
    for (size_t i = 0; i < table.entries.size(); ++i) {
        auto& entry = table.entries[i];
        if (!entry) continue;
        for (auto [start, end] : allMatches(matchers, *entry)) {
            for (size_t k = start; k < end && k < entry->size(); ++k) (*entry)[k] = char(glyph);
            changed.insert({tableNumber, i});
        }
    }
}

// Counts spans, not entries.
size_t tableMatches(const StringTable& table, const Matchers& matchers) {
    size_t n = 0;
    for (const auto& entry : table.entries)
        if (entry) n += allMatches(matchers, *entry).size();
    return n;
}

} // namespace

std::vector<std::pair<size_t, size_t>> rowMatches(const TextMatcher& matcher, const Frame& screen, int row,
                                                  uint32_t width) {
    return matcher.matches(rowLine(screen, row, shownCols(width)));
}

std::unique_ptr<TextMatcher> plainMatcher(const SearchText& text) {
    return std::make_unique<PlainMatcher>(text);
}

std::unique_ptr<TextMatcher> regexMatcher(const std::string& cp437, bool ignoreCase, std::string& why) {
    // regcomp takes a C string, so an embedded NUL would silently cut the pattern short.
    if (cp437.find('\0') != std::string::npos) {
        why = "the expression holds a NUL byte";
        return nullptr;
    }
    auto matcher = std::make_unique<RegexMatcher>();
    if (!matcher->compile(cp437, ignoreCase, why)) return nullptr;
    return matcher;
}

std::vector<std::pair<int, int>> matchedCells(const TextMatcher& matcher, const Frame& screen, uint32_t width,
                                              uint32_t height) {
    // The per-row `covered` flags merge overlapping spans so each cell is listed once. Spans are
    // clipped to the shown columns.
    std::vector<std::pair<int, int>> cells;
    int cols = shownCols(width);
    for (int row = 0; row < shownRows(height); ++row) {
        std::vector<bool> covered(static_cast<size_t>(cols));
        for (auto [start, end] : matcher.matches(rowLine(screen, row, cols)))
            for (size_t k = start; k < end && k < size_t(cols); ++k) covered[k] = true;
        for (int col = 0; col < cols; ++col)
            if (covered[size_t(col)]) cells.emplace_back(row, col);
    }
    return cells;
}

// `before` holds, for each row, the start columns of the previous screen's matches. A start column
// absent from that list is an appearance. For example, if the previous screen had a match at 5 and
// the current one has matches at 5 and 20, the row is reported. A match shifted from 5 to 6 is
// also reported. `before` starts empty, so every match on the first screen counts. Once `sink`
// returns false, `going` stops further work, but the callback cannot end sweepScreens early.
void sweepMatcherAppearances(const MovieData& movie, const TextMatcher& matcher, const MatchSink& sink) {
    std::array<std::vector<size_t>, SCREEN_ROWS> before;
    bool going = true;
    sweepScreens(movie, [&](int64_t tick, const Frame& screen) {
        for (int row = 0; going && row < shownRows(movie.height); ++row) {
            std::vector<size_t> starts;
            for (auto [start, end] : rowMatches(matcher, screen, row, movie.width)) starts.push_back(start);
            bool appears = std::any_of(starts.begin(), starts.end(), [&](size_t at) {
                return std::find(before[size_t(row)].begin(), before[size_t(row)].end(), at) ==
                       before[size_t(row)].end();
            });
            before[size_t(row)] = std::move(starts);
            if (appears) going = sink(tick, row, screen);
        }
    });
}

bool redactMovie(MovieData& movie, const Matchers& matchers, uint8_t glyph, RedactCount& count,
                 std::string& why) {
    // The counts reset on entry. changedStrings spans all rounds, so an entry changed in several
    // rounds counts once.
    count = RedactCount{};
    std::set<std::pair<int, size_t>> changedStrings;
    for (int round = 0; round < MAX_ROUNDS; ++round) {
        // Cells to paint, as (frame, row, col).
        std::set<std::array<int, 3>> paint;
        // `ownerFrame` maps a cell to the index of the frame that supplies it, or -1. Cells with
        // no owner, or with an out-of-range frame, are skipped and are left for the final recount
        // to report.
        auto supply = [&](const Frame& screen, auto ownerFrame) {
            for (const auto& m : matchers)
                for (auto [row, col] : matchedCells(*m, screen, movie.width, movie.height)) {
                    int frame = ownerFrame(row, col);
                    if (frame >= 0 && size_t(frame) < movie.frames.size()) paint.insert({frame, row, col});
                }
        };
        std::vector<std::array<size_t, 3>> before;
        Frame last{};
        bool lastHeld = false;
        sweepOwnedScreens(movie, [&](int64_t, const Frame& screen, const CellOwners& owners) {
            std::vector<std::array<size_t, 3>> now =
                screenMatches(matchers, screen, movie.width, movie.height);
            // Counting happens only in round 0, so the counts describe the original movie. A
            // triple absent from the previous screen counts as a new match. Consecutive identical
            // screens that both hold a match count as one screen.
            if (round == 0) {
                for (const auto& m : now)
                    if (std::find(before.begin(), before.end(), m) == before.end()) ++count.matches;
                if (!now.empty() && !(lastHeld && std::memcmp(&last, &screen, sizeof last) == 0))
                    ++count.screens;
                last = screen;
                lastHeld = !now.empty();
            }
            before = std::move(now);
            supply(screen, [&](int row, int col) {
                // owners is indexed by column first, then row. A cue index is turned into the
                // frame that cue draws.
                int32_t cue = owners[size_t(col)][size_t(row)];
                return cue < 0 ? -1 : int(movie.cues[size_t(cue)].frame);
            });
        });
        // Frames are found on their own too, shown or not.
        for (size_t f = 0; f < movie.frames.size(); ++f) {
            // Only when there are no cues are the counts taken from the stored frames.
            if (round == 0 && movie.cues.empty()) {
                size_t n = screenMatches(matchers, movie.frames[f], movie.width, movie.height).size();
                count.matches += n;
                count.screens += n > 0;
            }
            // Every stored frame is also scanned, so text in frames that are never shown is
            // painted too.
            supply(movie.frames[f], [&](int, int) { return int(f); });
        }
        redactTable(movie.stringTable1, matchers, glyph, 1, changedStrings);
        redactTable(movie.stringTable2, matchers, glyph, 2, changedStrings);
        // The set has already merged cells found by several matchers, several screens and the
        // frame scan. Only `ch` is written, so colours stay as they were.
        if (paint.empty()) break;
        for (const auto& [frame, row, col] : paint) movie.frames[size_t(frame)].at(row, col).ch = glyph;
    }
    count.strings = changedStrings.size();
    // Success is judged by a fresh recount rather than by the loop ending, because unowned cells
    // or reaching MAX_ROUNDS can leave matches behind.
    size_t left = remainingMatches(movie, matchers);
    if (left > 0) {
        why =
            std::to_string(left) + (left == 1 ? " match remains" : " matches remain") +
            " that painting cannot reach: cells that no frame supplies, or text that the glyph itself forms";
        return false;
    }
    return true;
}

// A match both on a shown screen and in its frame counts twice, so this is a count of places, not
// of distinct texts.
size_t remainingMatches(const MovieData& movie, const Matchers& matchers) {
    size_t n = 0;
    sweepScreens(movie, [&](int64_t, const Frame& screen) {
        n += screenMatches(matchers, screen, movie.width, movie.height).size();
    });
    for (const Frame& f : movie.frames) n += screenMatches(matchers, f, movie.width, movie.height).size();
    return n + tableMatches(movie.stringTable1, matchers) + tableMatches(movie.stringTable2, matchers);
}
