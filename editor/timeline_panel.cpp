/*
 * Turns timeline panel keys into movie edits and draws the panel, without touching the document
 * itself. panelAct first clamps the selection and playhead to the movie, then either moves them or
 * returns a PanelOutcome holding an edit and a message for the caller to apply. The range marks
 * wait in TimelinePanel until cutRange turns them into a RangeCut. openCueForm and acceptCueForm
 * share the form's four fields by position. drawTimelinePanel lays out a status line or the form,
 * then a ruler scaled by rulerScale, then table rows with bars and the playhead column; it also
 * updates the selection and scroll.
 */
#include "editor/timeline_panel.h"

#include <algorithm>
#include <cstdio>

#include "editor/cues.h"
#include "editor/playhead.h"
#include "movie/timeline.h"

namespace {

// Cells are written as {glyph, foreground, background, bright}. These styles fill with spaces and
// supply colours, and the bars copy only their colours.
constexpr Cell LINE_COLOURS{' ', 7, 1, 1};
constexpr Cell HEADING_COLOURS{' ', 6, 0, 1};
constexpr Cell ROW_COLOURS{' ', 7, 0, 0};
constexpr Cell SELECTED_COLOURS{' ', 0, 3, 0};
constexpr Cell BAR_COLOURS{' ', 6, 0, 1};
constexpr Cell IDLE_BAR_COLOURS{' ', 0, 0, 1};
constexpr uint8_t PLAYHEAD_BG = 4;
constexpr uint8_t RANGE_BG = 5;

constexpr uint8_t GLYPH_FULL = 219;  // opaque cue
constexpr uint8_t GLYPH_SHADE = 177; // cue whose blanks show through
constexpr uint8_t GLYPH_DOT = 250;   // cue that draws nothing
constexpr uint8_t GLYPH_MARKER = 31; // the playhead on the ruler

// The table's columns: "    # frame      start        end     length b".
constexpr int TABLE_COLS = 46;
// The ruler's bars start after the table and one space.
constexpr int BARS_LEFT = TABLE_COLS + 1;
// A tick label every this many ruler columns.
constexpr int LABEL_EVERY = 10;

// Rows outside the canvas are ignored, so callers can pass rows past its bottom.
void fillRow(Canvas& canvas, int row, const Cell& style) {
    if (row < 0 || row >= canvas.rows) return;
    for (int col = 0; col < canvas.cols; ++col) canvas.at(row, col) = style;
}

// A negative frame prints "none"; otherwise it is one-based.
std::string frameText(const Cue& c) { return c.frame < 0 ? "none" : std::to_string(int(c.frame) + 1); }

// The field widths 5+1+5+1+10+1+10+1+10+1+1 add up to TABLE_COLS, matching the heading. Length
// counts both ends and never goes below 0: start 10 and end 19 give 10, and end 5 with start 9
// gives 0. It is computed in long long.
std::string tableRow(size_t index, const Cue& c) {
    char text[96];
    long long length = std::max<long long>(0, (long long)c.end - c.start + 1);
    std::snprintf(text, sizeof text, "%5zu %5s %10d %10d %10lld %c", index + 1, frameText(c).c_str(),
                  int(c.start), int(c.end), length, (c.flags & CUE_SKIP_BLANKS) ? 'b' : ' ');
    return text;
}

// With no cues the selection is 0; otherwise it is capped at the last cue. The playhead is kept
// within 0..lastPlayheadTick. Callers run this first because undo may have shrunk the movie since
// the last key.
void clampSelection(TimelinePanel& panel, const MovieData& movie) {
    panel.selected = movie.cues.empty() ? 0 : std::min(panel.selected, movie.cues.size() - 1);
    panel.playhead = std::clamp<int64_t>(panel.playhead, 0, lastPlayheadTick(movie));
}

// The cue at the selection changed by `moved`, or a message why not.
PanelOutcome changeSelected(const TimelinePanel& panel, const MovieData& movie,
                            const std::optional<Cue>& moved, const char* refusal) {
    PanelOutcome out;
    if (moved)
        out.edit = std::make_unique<CueChanged>(panel.selected, movie.cues[panel.selected], *moved);
    else
        out.message = refusal;
    return out;
}

} // namespace

// The one row after the screen is the editor line. With termRows = SCREEN_ROWS + 1 + 8, the panel
// starts at SCREEN_ROWS + 1 with 8 rows. With fewer than MIN_PANEL_ROWS spare rows it takes the
// whole terminal from row 0, and a negative height becomes 0.
PanelPlace panelPlace(int termRows) {
    int below = termRows - SCREEN_ROWS - 1;
    if (below >= MIN_PANEL_ROWS) return {SCREEN_ROWS + 1, below};
    return {0, std::max(termRows, 0)};
}

// Tries 1, 2, 5, 10, 20, 50 and so on until that many ticks per column cover them all. For 1234
// ticks over 100 columns, 1000 is too few and 2000 is enough, giving 20. Zero or negative columns
// give 1.
int64_t rulerScale(int64_t ticks, int columns) {
    if (columns <= 0) return 1;
    for (int64_t scale = 1;; scale *= 10)
        for (int64_t m : {1, 2, 5})
            if (scale * m * columns >= ticks) return scale * m;
}

PanelOutcome panelAct(TimelinePanel& panel, const MovieData& movie, PanelKey key, int64_t step,
                      size_t currentFrame) {
    clampSelection(panel, movie);
    PanelOutcome out;
    size_t n = movie.cues.size();
    bool noCue = n == 0;
    switch (key) {
    case PanelKey::SelectUp:
        if (panel.selected > 0) --panel.selected;
        return out;
    case PanelKey::SelectDown:
        if (panel.selected + 1 < n) ++panel.selected;
        return out;
    case PanelKey::PlayheadBack:
    case PanelKey::PlayheadForward:
        // The playhead moves first and is clamped afterwards, so large steps stop at 0 or at the
        // last tick.
        panel.playhead += key == PanelKey::PlayheadBack ? -step : step;
        clampSelection(panel, movie);
        return out;
    case PanelKey::PlayheadFirst: panel.playhead = 0; return out;
    case PanelKey::PlayheadLast: panel.playhead = lastPlayheadTick(movie); return out;
    case PanelKey::RangeStart: return markRangeStart(panel);
    case PanelKey::RangeEnd: return markRangeEnd(panel);
    case PanelKey::RangeCut: return cutRange(panel, movie);
    case PanelKey::Add:
        // The new cue goes at index n, the end of the list, and is selected before the edit is
        // applied, as panelAct's contract requires.
        if (std::optional<Cue> cue = newCueFor(movie, int16_t(currentFrame))) {
            out.edit = std::make_unique<CueAddedOrRemoved>(n, *cue, true);
            panel.selected = n;
            out.message = "cue " + std::to_string(n + 1) + " added";
        } else {
            out.message = "no room for a cue after the last one";
        }
        return out;
    default: break;
    }
    // Every remaining key works on the selected cue, so there must be one.
    if (noCue) {
        out.message = "no cues: a adds one";
        return out;
    }
    const Cue& cue = movie.cues[panel.selected];
    switch (key) {
    case PanelKey::Remove:
        out.edit = std::make_unique<CueAddedOrRemoved>(panel.selected, cue, false);
        out.message = "cue " + std::to_string(panel.selected + 1) + " removed";
        // Removing the last cue in the list moves the selection up one. Removing any other cue
        // keeps the index, which then points to the next cue.
        if (panel.selected + 1 == n && panel.selected > 0) --panel.selected;
        return out;
    case PanelKey::Earlier:
    case PanelKey::Later:
        return changeSelected(panel, movie, shiftedCue(cue, key == PanelKey::Earlier ? -step : step),
                              "the cue can move no further that way");
    case PanelKey::EndEarlier:
    case PanelKey::EndLater:
        return changeSelected(panel, movie, endMovedCue(cue, key == PanelKey::EndEarlier ? -step : step),
                              key == PanelKey::EndEarlier ? "the end cannot pass the start"
                                                          : "the end is at the last tick");
    case PanelKey::ToggleBlanks: {
        Cue toggled = cue;
        toggled.flags ^= CUE_SKIP_BLANKS;
        // Toggling always produces a cue, so there is no refusal text. The caller sees an empty
        // message and reports the owner line instead.
        return changeSelected(panel, movie, toggled, "");
    }
    // The cue swaps with the one before it; CuesSwapped takes the lower index of the pair, and the
    // selection follows the cue.
    case PanelKey::ListUp:
        if (panel.selected == 0) {
            out.message = "the cue is first: drawn under all others";
            return out;
        }
        out.edit = std::make_unique<CuesSwapped>(panel.selected - 1);
        --panel.selected;
        return out;
    case PanelKey::ListDown:
        if (panel.selected + 1 >= n) {
            out.message = "the cue is last: drawn over all others";
            return out;
        }
        out.edit = std::make_unique<CuesSwapped>(panel.selected);
        ++panel.selected;
        return out;
    default: return out;
    }
}

namespace {

// The seconds come from the tick count between the two marks, to - from.
std::string rangeText(int64_t from, int64_t to) {
    return "ticks " + std::to_string(from) + " to " + std::to_string(to) + " (" + tickSeconds(to - from) +
           " s)";
}

} // namespace

// An end at or before the new start is dropped, so a marked range always has start < end.
PanelOutcome markRangeStart(TimelinePanel& panel) {
    PanelOutcome out;
    panel.rangeStart = panel.playhead;
    if (panel.rangeEnd && *panel.rangeEnd <= panel.playhead) panel.rangeEnd.reset();
    out.message = panel.rangeEnd ? "range " + rangeText(*panel.rangeStart, *panel.rangeEnd) + ": c cuts it"
                                 : "range from tick " + std::to_string(panel.playhead) + ": e marks its end";
    return out;
}

// The end must come after the start. The playhead tick becomes the end, which the range does not
// include.
PanelOutcome markRangeEnd(TimelinePanel& panel) {
    PanelOutcome out;
    if (!panel.rangeStart) {
        out.message = "s marks the range's start first";
    } else if (panel.playhead <= *panel.rangeStart) {
        out.message = "the range's end must come after its start, tick " + std::to_string(*panel.rangeStart);
    } else {
        panel.rangeEnd = panel.playhead;
        out.message = "range " + rangeText(*panel.rangeStart, *panel.rangeEnd) + ": c cuts it";
    }
    return out;
}

// If planCut refuses, the marks are kept so the user can adjust them and try again.
PanelOutcome cutRange(TimelinePanel& panel, const MovieData& movie) {
    PanelOutcome out;
    if (!panel.rangeStart || !panel.rangeEnd) {
        out.message = "no range: s marks its start and e its end at the playhead";
        return out;
    }
    CutPlan plan;
    std::string why;
    if (!planCut(movie, *panel.rangeStart, *panel.rangeEnd, false, plan, why)) {
        out.message = why;
        return out;
    }
    out.edit = std::make_unique<RangeCut>(std::move(plan));
    out.message = "cut " + rangeText(*panel.rangeStart, *panel.rangeEnd);
    panel.playhead = *panel.rangeStart;
    panel.rangeStart.reset();
    panel.rangeEnd.reset();
    return out;
}

// Four fields, which acceptCueForm reads back by index 0 to 3. The check field carries its value
// in checked rather than in text.
void openCueForm(TimelinePanel& panel, const MovieData& movie) {
    clampSelection(panel, movie);
    if (movie.cues.empty()) return;
    CueFields f = fieldsOf(movie.cues[panel.selected]);
    Form form;
    form.title = "cue " + std::to_string(panel.selected + 1) + ":";
    form.fields = {{"frame", FormField::Kind::Number, f.frame, false, 4},
                   {"start", FormField::Kind::Number, f.start, false, 10},
                   {"end", FormField::Kind::Number, f.end, false, 10},
                   {"blanks show through", FormField::Kind::Check, "", f.skipBlanks, 1}};
    panel.form = std::move(form);
}

// The selection is clamped first because undo may have removed cues while the form was open. With
// no cues left, the form is closed.
std::unique_ptr<MovieEdit> acceptCueForm(TimelinePanel& panel, const MovieData& movie) {
    if (!panel.form) return nullptr;
    clampSelection(panel, movie);
    if (movie.cues.empty()) {
        panel.form.reset();
        return nullptr;
    }
    const auto& fields = panel.form->fields;
    CueFields typed{fields[0].text, fields[1].text, fields[2].text, fields[3].checked};
    const Cue& before = movie.cues[panel.selected];
    std::string why;
    std::optional<Cue> after = cueFromFields(movie, before, typed, why);
    if (!after) {
        panel.form->error = why;
        return nullptr;
    }
    panel.form.reset();
    // An unchanged cue closes the form without an edit, so no empty undo step is recorded.
    if (*after == before) return nullptr;
    return std::make_unique<CueChanged>(panel.selected, before, *after);
}

std::string ownerLine(const MovieData& movie, int64_t tick, int row, int col) {
    std::optional<size_t> owner = cellOwner(movie, tick, row, col);
    if (!owner) return "no cue draws here";
    return "cue " + std::to_string(*owner + 1) + " draws frame " + frameText(movie.cues[*owner]) + " here";
}

// Row top holds the status line or the form, row top+1 the ruler, and rows from top+2 the table.
// The return value is the form's cursor column from drawForm, or -1.
int drawTimelinePanel(const MovieData& movie, TimelinePanel& panel, Canvas& canvas, PanelPlace place) {
    clampSelection(panel, movie);
    int top = place.top;
    int rows = std::min(place.rows, canvas.rows - top);
    if (rows <= 0) return -1;
    for (int r = top; r < top + rows; ++r) fillRow(canvas, r, ROW_COLOURS);

    int cursor = -1;
    int64_t last = lastPlayheadTick(movie);
    if (panel.form) {
        cursor = drawForm(*panel.form, canvas, top);
    } else {
        fillRow(canvas, top, LINE_COLOURS);
        // The whole timeline counted as playback, cmvtool info and the preview count it.
        int64_t ticks = last + 1;
        std::string line = "tick " + std::to_string(panel.playhead) + " (" + tickSeconds(panel.playhead) +
                           " s) of " + std::to_string(ticks) + (ticks == 1 ? " tick (" : " ticks (") +
                           tickSeconds(ticks) + " s)  " + std::to_string(movie.cues.size()) +
                           " cues  Enter edit  a add  p preview  Tab canvas";
        putCanvasText(canvas, top, 0, line, LINE_COLOURS);
    }
    // With a single row, only the status line or the form fits.
    if (rows < 2) return cursor;

    int barCols = std::max(canvas.cols - BARS_LEFT, 0);
    // With scale 20, playhead 45 falls in column BARS_LEFT + 2.
    int64_t scale = rulerScale(last + 1, barCols);
    int playheadCol = BARS_LEFT + int(panel.playhead / scale);
    int ruler = top + 1;
    putCanvasText(canvas, ruler, 0, "    # frame      start        end     length b", HEADING_COLOURS);
    for (int c = 0; c < barCols; ++c) {
        int col = BARS_LEFT + c;
        // Every tenth column gets a bar and the first tick of that column, but only if the label
        // is under ten characters and ends before the bars do. Other columns get a dot unless a
        // label already fills them.
        if (c % LABEL_EVERY == 0) {
            putCanvasText(canvas, ruler, col, "|", HEADING_COLOURS);
            std::string label = std::to_string(int64_t(c) * scale);
            if (int(label.size()) < LABEL_EVERY && c + int(label.size()) < barCols)
                putCanvasText(canvas, ruler, col + 1, label, HEADING_COLOURS);
        } else if (canvas.at(ruler, col).ch == ' ') {
            putCanvasText(canvas, ruler, col, ".", HEADING_COLOURS);
        }
    }
    if (panel.rangeStart) {
        // The range is drawn up to rangeEnd - 1 because the end is not included; with no end yet,
        // only the start's column is shaded. This last shadows the outer one.
        int64_t last = (panel.rangeEnd ? *panel.rangeEnd - 1 : *panel.rangeStart) / scale;
        for (int64_t c = *panel.rangeStart / scale; c <= last && c < barCols; ++c)
            canvas.at(ruler, BARS_LEFT + int(c)).bg = RANGE_BG;
    }
    if (playheadCol < canvas.cols) canvas.at(ruler, playheadCol) = {GLYPH_MARKER, 7, PLAYHEAD_BG, 1};

    // Scrolling keeps the selection among the rows - 2 visible rows, then avoids blank rows at the
    // end where it can. With 10 cues, 4 visible and the selection at 7, firstRow becomes 4 and
    // stays 4 after the cap of 6, showing cues 4 to 7.
    size_t visible = size_t(rows - 2);
    if (panel.selected < panel.firstRow) panel.firstRow = panel.selected;
    if (visible > 0 && panel.selected >= panel.firstRow + visible)
        panel.firstRow = panel.selected - visible + 1;
    size_t n = movie.cues.size();
    panel.firstRow = std::min(panel.firstRow, n > visible ? n - visible : 0);
    for (size_t i = panel.firstRow; i < n && i < panel.firstRow + visible; ++i) {
        int row = top + 2 + int(i - panel.firstRow);
        const Cue& c = movie.cues[i];
        putCanvasText(canvas, row, 0, tableRow(i, c), i == panel.selected ? SELECTED_COLOURS : ROW_COLOURS);
        // A cue with a negative end, or a start after its end, is listed but gets no bar.
        if (c.end < 0 || c.start > c.end) continue;
        // Negative starts are clamped to 0, and the bar covers columns from..to inclusive.
        int64_t from = std::max<int64_t>(c.start, 0) / scale, to = int64_t(c.end) / scale;
        bool drawn = cueIsDrawn(movie, c);
        // A dot means the cue draws nothing according to cueIsDrawn; a shade means its blanks show
        // through; otherwise the block is full.
        uint8_t glyph = !drawn ? GLYPH_DOT : (c.flags & CUE_SKIP_BLANKS) ? GLYPH_SHADE : GLYPH_FULL;
        const Cell& style = drawn ? BAR_COLOURS : IDLE_BAR_COLOURS;
        for (int64_t b = from; b <= to && b < barCols; ++b)
            canvas.at(row, BARS_LEFT + int(b)) = {glyph, style.fg, style.bg, style.bright};
    }
    // The playhead is painted after the bars so it shows across every table row.
    if (playheadCol < canvas.cols)
        for (int r = top + 2; r < top + rows; ++r) canvas.at(r, playheadCol).bg = PLAYHEAD_BG;
    return cursor;
}
