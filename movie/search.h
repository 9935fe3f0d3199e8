// Finding text on the screens a movie shows: in its frames one by one, and at
// the ticks of its timeline as playback would show them.
#pragma once
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "movie/seek.h"

// Text to find, as CP437 bytes matched against cells' characters within one
// row. A cell holding byte 0 shows a blank and matches a space.
class SearchText {
  public:
    // Case-insensitive (ASCII and CP437's accented letters) when `ignoreCase`,
    // else exactly.
    SearchText(const std::string& cp437, bool ignoreCase);
    // Case-insensitive unless the text holds a capital letter.
    static SearchText smartCase(const std::string& cp437);

    const std::string& text() const { return text_; }
    bool empty() const { return needle_.empty(); }
    bool ignoresCase() const { return ignoreCase_; }
    // The offsets at which a match starts in `line` (CP437 bytes, byte 0
    // read as a space), in order.
    std::vector<size_t> matchesInText(std::string_view line) const;
    // The columns (below `cols`) at which a match starts in row `row`.
    std::bitset<SCREEN_COLS> matchesInRow(const Frame& screen, int row, int cols) const;
    // Whether any row below `rows` holds a match within its first `cols` columns.
    bool holds(const Frame& screen, int rows, int cols) const;

  private:
    // `line` as the needle is compared with: blanks shown, folded when
    // ignoring case; `out` may be `line` itself.
    void fold(std::string_view line, char* out) const;
    template <typename Found> void eachMatch(std::string_view folded, Found found) const;

    std::string text_;
    std::string needle_; // folded when ignoring case
    bool ignoreCase_;
};

// The frame after (`forward`) or before `from` among frames 0..count-1 whose
// shown cells hold `text`; -1 when none. No wrap.
int findFrame(const Frame* frames, int count, uint32_t width, uint32_t height, const SearchText& text,
              int from, bool forward);

// The cells (row, col) that matches of `text` cover on `screen`.
std::vector<std::pair<int, int>> matchCells(const Frame& screen, uint32_t width, uint32_t height,
                                            const SearchText& text);

// Where a match appears: at `tick`, row `row` holds a match at a column
// where the screen of the tick before held none.
using MatchSink = std::function<bool(int64_t tick, int row, const Frame& screen)>;

// Sweeps the timeline that `painter` computes, starting from `start` (the
// screen before tick 0), over ticks 0..lastTick, calling `sink` for each
// appearance of `text`, in order of tick then row, until `sink` returns
// false. Takes time in proportion to the cells that change, never replaying
// tick by tick.
void sweepMatches(const TimelinePainter& painter, const Frame& start, int64_t lastTick, uint32_t width,
                  uint32_t height, const SearchText& text, const MatchSink& sink);

// The first tick after `from` (`forward`) or the last before it at which
// `text` appears; -1 when none. No wrap.
int64_t findTick(const TimelinePainter& painter, const Frame& start, int64_t lastTick, uint32_t width,
                 uint32_t height, const SearchText& text, int64_t from, bool forward);
