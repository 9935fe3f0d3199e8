// Painting text out of a movie: from every screen playback shows, from its
// frames and from its string tables, so that the text is found nowhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "movie/reader.h"
#include "movie/search.h"

// Where a text matches: within one row of a screen, or within a string.
class TextMatcher {
  public:
    virtual ~TextMatcher() = default;
    // The [start, end) offsets of the matches in `line` (CP437 bytes, byte 0
    // read as a space), in order; empty matches are left out.
    virtual std::vector<std::pair<size_t, size_t>> matches(std::string_view line) const = 0;
};

// TEXT as `cmvtool find` matches it (SearchText).
std::unique_ptr<TextMatcher> plainMatcher(const SearchText& text);
// A POSIX extended regular expression over CP437 bytes, matched against a
// row's text without its trailing blanks; case-insensitive (ASCII) when
// `ignoreCase`. Null, with `why`, when it does not compile.
std::unique_ptr<TextMatcher> regexMatcher(const std::string& cp437, bool ignoreCase, std::string& why);

// The matches in row `row` of `screen`, within its first `width` columns.
std::vector<std::pair<size_t, size_t>> rowMatches(const TextMatcher& matcher, const Frame& screen, int row,
                                                  uint32_t width);

// The cells (row, col) covered by matches on the shown part of `screen`.
std::vector<std::pair<int, int>> matchedCells(const TextMatcher& matcher, const Frame& screen, uint32_t width,
                                              uint32_t height);

// Calls `sink` for each appearance of a match of `matcher` on the screens
// playback of `movie` shows, as sweepMatches does for a SearchText: at a
// tick where a row holds a match starting at a column where the screen
// before held none, in order of tick then row, until `sink` returns false.
void sweepMatcherAppearances(const MovieData& movie, const TextMatcher& matcher, const MatchSink& sink);

// What a redaction did.
struct RedactCount {
    size_t matches = 0; // appearances on screens: a match held over many ticks counts once
    size_t screens = 0; // distinct screens, one after another, holding a match
    size_t strings = 0; // string table entries changed
};

// Paints `glyph` (not blank) over every cell of every match of `matchers` on
// every screen playback of `movie` shows, in the frame that supplies the
// cell, keeping its colours, however the screen is composed from frames;
// matches inside any frame of the store, shown or not, go too. Entries of
// both string tables holding a match get `glyph` for each byte of it.
// False, with `why`, when matches remain that painting cannot reach (cells
// that no frame supplies, or text that the glyph itself forms).
bool redactMovie(MovieData& movie, const std::vector<std::unique_ptr<TextMatcher>>& matchers, uint8_t glyph,
                 RedactCount& count, std::string& why);

// How many matches of `matchers` remain on the screens playback shows, in
// the frames and in the strings of `movie`.
size_t remainingMatches(const MovieData& movie, const std::vector<std::unique_ptr<TextMatcher>>& matchers);
