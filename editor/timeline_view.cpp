#include "editor/timeline_view.h"

#include <algorithm>

namespace {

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

void applyMovieEdit(Document& doc, std::unique_ptr<MovieEdit> edit, int frameAfter) {
    doc.history.open(doc.place());
    edit->apply(doc.movie);
    doc.history.record(std::make_unique<MovieChange>(std::move(edit)));
    doc.frame = frameAfter;
    keepFrameInStore(doc);
    doc.history.close(doc.place());
}

const Frame& TimelineView::playheadScreen(const Document& doc) {
    // Equal history states are equal movies; the store's address is checked
    // too, as the cue index points into it.
    bool same = shownValid_ && shownState_ == doc.history.state() &&
                shownFrames_ == doc.movie.frames.data() && shownFrameCount_ == doc.movie.frames.size();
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

Frame canvasFrame(TimelineView& view, const Document& doc) {
    if (view.panelOpen) return view.playheadScreen(doc);
    if (view.onionSkin && doc.frame > 0)
        return withOnionSkin(doc.current(), doc.movie.frames[size_t(doc.frame - 1)]);
    return doc.current();
}

int canvasRows(const TimelineView& view, int termRows) {
    if (!view.panelOpen) return termRows;
    PanelPlace place = panelPlace(termRows);
    return place.wholeTerminal() ? 0 : place.top;
}

bool drawTimelineOverlay(TimelineView& view, const Document& doc, Canvas& terminal, int& row, int& col) {
    bool cursor = false;
    if (view.panelOpen) {
        int formCol = drawTimelinePanel(doc.movie, view.panel, terminal, panelPlace(terminal.rows));
        if (formCol >= 0) {
            row = panelPlace(terminal.rows).top;
            col = formCol;
            cursor = true;
        }
    }
    int last = terminal.rows - 1;
    if (last < 0) return cursor;
    switch (view.dialog) {
    case TimelineView::Dialog::None: break;
    case TimelineView::Dialog::FlipbookTicks:
    case TimelineView::Dialog::Values:
        row = last;
        col = drawForm(view.form, terminal, last);
        cursor = true;
        break;
    case TimelineView::Dialog::DeleteFrame:
    case TimelineView::Dialog::FlipbookReplace:
        for (int c = 0; c < terminal.cols; ++c) terminal.at(last, c) = DIALOG_COLOURS;
        for (size_t i = 0; i < view.question.size() && int(i) < terminal.cols; ++i)
            terminal.at(last, int(i)).ch = uint8_t(view.question[i]);
        row = last;
        col = std::min(int(view.question.size()), std::max(terminal.cols - 1, 0));
        cursor = true;
        break;
    }
    return cursor;
}

void returnFromPreview(TimelineView& view, const Document& doc, int64_t tick) {
    view.panel.playhead = std::clamp<int64_t>(tick, 0, lastPlayheadTick(doc.movie));
}
