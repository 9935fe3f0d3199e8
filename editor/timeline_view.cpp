/*
 * Connects timeline edits to the document's undo history and draws the timeline into the editor's
 * picture. applyMovieEdit applies an edit and records it as a MovieChange inside an opened and
 * closed history step; undo and redo replay it and keep the current frame inside the store.
 * playheadScreen caches the screen rendered at the playhead, keyed by history state, frame store
 * address and size, and tick. canvasFrame, canvasRows and overlayTimeline decide what the canvas
 * shows and draw the panel and the dialogs over it.
 */
#include "editor/timeline_view.h"

#include <algorithm>

#include "editor/editor_view.h"

namespace {

// Keeps the frame within 0..count-1; an empty store gives 0.
void keepFrameInStore(Document& doc) {
    doc.frame = std::clamp(doc.frame, 0, std::max(doc.frameCount() - 1, 0));
}

constexpr Cell DIALOG_COLOURS{' ', 7, 1, 1};

} // namespace

void MovieChange::undo(Document& doc) {
    edit_->revert(doc.movie);
    keepFrameInStore(doc);
}

void MovieChange::redo(Document& doc) {
    edit_->apply(doc.movie);
    keepFrameInStore(doc);
}

// The history step is opened and closed with doc.place(), so undo can return to the place before
// the edit. frameAfter is set after the edit is applied, so it counts in the new store; an insert
// passes the old frame plus one.
void applyMovieEdit(Document& doc, std::unique_ptr<MovieEdit> edit, int frameAfter) {
    doc.history.open(doc.place());
    edit->apply(doc.movie);
    doc.history.record(std::make_unique<MovieChange>(std::move(edit)));
    doc.frame = frameAfter;
    keepFrameInStore(doc);
    doc.history.close(doc.place());
}

const Frame& TimelineView::playheadScreen(const Document& doc) const {
    // Equal history states are equal movies; the store's address is checked
    // too, as the cue index points into it.
    bool same = shownValid_ && shownState_ == doc.history.state() &&
                shownFrames_ == doc.movie.frames.data() && shownFrameCount_ == doc.movie.frames.size();
    // If the movie may differ, the renderer's cache is dropped. If only the playhead moved, the
    // screen is re-rendered without dropping it.
    if (!same) screen_.invalidate();
    if (!same || shownTick_ != panel.playhead) {
        shown_ = screen_.screenAt(doc.movie, panel.playhead);
        shownValid_ = true;
        shownState_ = doc.history.state();
        shownFrames_ = doc.movie.frames.data();
        shownFrameCount_ = doc.movie.frames.size();
        shownTick_ = panel.playhead;
    }
    return shown_;
}

Frame canvasFrame(const TimelineView& view, const Document& doc) {
    if (view.panelOpen) {
        // A copy, so that highlighting the cursor's cell does not mark the cached screen.
        Frame shown = view.playheadScreen(doc);
        Cell& c = shown.at(doc.row, doc.col);
        c = highlighted(c);
        return shown;
    }
    // Onion skin shows the previous frame, and frame 0 has none.
    if (view.onionSkin && doc.frame > 0)
        return withOnionSkin(doc.current(), doc.movie.frames[size_t(doc.frame - 1)]);
    return doc.current();
}

int canvasRows(const TimelineView& view, int termRows) {
    if (!view.panelOpen) return termRows;
    PanelPlace place = panelPlace(termRows);
    // A panel covering the whole terminal leaves the canvas no rows; a panel below the screen
    // leaves it the rows above the panel.
    return place.wholeTerminal() ? 0 : place.top;
}

bool overlayTimeline(const TimelineView& view, const Document& doc, int termRows, int termCols,
                     Canvas& picture) {
    // The picture is grown or cut to the terminal's size, keeping the overlapping cells, so the
    // panel and the dialogs can draw at terminal rows.
    if (picture.rows != termRows || picture.cols != termCols) {
        Canvas whole;
        whole.reset(termRows, termCols);
        for (int r = 0; r < std::min(picture.rows, whole.rows); ++r)
            for (int c = 0; c < std::min(picture.cols, whole.cols); ++c) whole.at(r, c) = picture.at(r, c);
        picture = std::move(whole);
    }
    // The result is true whenever the panel is open or a dialog is drawn.
    bool hide = view.panelOpen;
    if (view.panelOpen) drawTimelinePanel(doc.movie, view.panel, picture, panelPlace(termRows));
    int last = picture.rows - 1;
    if (last < 0) return hide;
    // Forms and questions take the terminal's last row, drawn over the panel.
    switch (view.dialog) {
    case TimelineView::Dialog::None: break;
    case TimelineView::Dialog::FlipbookTicks:
    case TimelineView::Dialog::Values:
        drawForm(view.form, picture, last);
        hide = true;
        break;
    case TimelineView::Dialog::DeleteFrame:
    case TimelineView::Dialog::FlipbookReplace:
        for (int c = 0; c < picture.cols; ++c) picture.at(last, c) = DIALOG_COLOURS;
        putCanvasText(picture, last, 0, view.question, DIALOG_COLOURS);
        hide = true;
        break;
    }
    return hide;
}

void returnFromPreview(TimelineView& view, const Document& doc, int64_t tick) {
    // The tick returned from the preview is clamped, since it may lie past the movie's last tick.
    view.panel.playhead = std::clamp<int64_t>(tick, 0, lastPlayheadTick(doc.movie));
}
