// The timeline panel: the table of cues in list order, a ruler of ticks with
// a bar for each cue listed, and the playhead. Its state, the edits its keys
// make, and its drawing, all pure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "editor/form.h"
#include "editor/movie_edits.h"
#include "movie/reader.h"
#include "screen/canvas.h"

struct TimelinePanel {
    size_t selected = 0; // the selected cue
    size_t firstRow = 0; // the first cue listed
    int64_t playhead = 0;
    // The range of ticks `c` cuts: from rangeStart to rangeEnd, not included.
    std::optional<int64_t> rangeStart, rangeEnd;
    // The selected cue's form while it is being edited.
    std::optional<Form> form;
};

// Where the panel goes on the terminal: the rows below the screen and the
// editor line when there are at least MIN_PANEL_ROWS of them, else all rows.
inline constexpr int MIN_PANEL_ROWS = 6;
struct PanelPlace {
    int top = 0;
    int rows = 0;
    bool wholeTerminal() const { return top == 0; }
};
PanelPlace panelPlace(int termRows);

// What the panel's keys do.
enum class PanelKey {
    SelectUp,
    SelectDown,
    Add,     // a cue for the current frame after the last
    Remove,  // the selected cue
    Earlier, // the whole cue, `step` ticks
    Later,
    EndEarlier, // its end, `step` ticks
    EndLater,
    ListUp, // one place up or down the list
    ListDown,
    ToggleBlanks,
    PlayheadBack, // `step` ticks
    PlayheadForward,
    PlayheadFirst,
    PlayheadLast,
    RangeStart, // the range starts at the playhead
    RangeEnd,   // the range ends before the playhead
    RangeCut,   // cut the range out, as `cmvtool cut` does
};

// A panel key's effect: the edit to apply as one undo step (none for a key
// that only moves the selection or the playhead, or that cannot act), and
// a message for the editor line.
struct PanelOutcome {
    std::unique_ptr<MovieEdit> edit;
    std::string message;
};

// Acts on `key` against `movie` as it is; the selection already points where
// the cue will be once the edit is applied. `currentFrame` is the frame `a`
// adds a cue for.
PanelOutcome panelAct(TimelinePanel& panel, const MovieData& movie, PanelKey key, int64_t step,
                      size_t currentFrame);

// The range keys: each marks or cuts, and says what the range is now.
PanelOutcome markRangeStart(TimelinePanel& panel);
PanelOutcome markRangeEnd(TimelinePanel& panel);
// The edit cutting the range out of `movie`, which leaves the playhead at
// the range's start and no range; a message why not when it cannot.
PanelOutcome cutRange(TimelinePanel& panel, const MovieData& movie);

// Opens the form for the selected cue (nothing without cues).
void openCueForm(TimelinePanel& panel, const MovieData& movie);
// Accepts the open form: the edit for the selected cue, or no edit and the
// form left open with its error set. An unchanged cue closes it with no edit.
std::unique_ptr<MovieEdit> acceptCueForm(TimelinePanel& panel, const MovieData& movie);

// "cue 3 draws frame 2 here" or "no cue draws here", for the cell (row, col)
// at the playhead.
std::string ownerLine(const MovieData& movie, int64_t tick, int row, int col);

// Draws the panel over `canvas` rows place.top .. place.top + place.rows - 1,
// scrolling the table to keep the selection in view. Returns the canvas
// column for the cursor on the form's row when the form is open, else -1.
int drawTimelinePanel(const MovieData& movie, TimelinePanel& panel, Canvas& canvas, PanelPlace place);

// Ticks per ruler column for a timeline of `ticks` ticks over `columns`
// columns: the least of 1, 2, 5, 10, 20, 50 ... that fits it all.
int64_t rulerScale(int64_t ticks, int columns);
