// The editor's frames and timeline as the user works on them: the timeline
// panel, the onion skin, the questions and forms of frame and timeline keys,
// and each edit they make recorded as one undo step.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "editor/document.h"
#include "editor/form.h"
#include "editor/movie_edits.h"
#include "editor/playhead.h"
#include "editor/timeline_panel.h"
#include "screen/canvas.h"

// A movie edit as an undo step's change; the frame shown is kept inside the
// store whichever way it goes.
class MovieChange final : public Change {
  public:
    explicit MovieChange(std::unique_ptr<MovieEdit> edit) : edit_(std::move(edit)) {}
    void undo(Document& doc) override;
    void redo(Document& doc) override;
    size_t bytes() const override { return sizeof(*this) + edit_->bytes(); }

  private:
    std::unique_ptr<MovieEdit> edit_;
};

// Applies `edit` to the document's movie as one undo step that ends on frame
// `frameAfter`.
void applyMovieEdit(Document& doc, std::unique_ptr<MovieEdit> edit, int frameAfter);

struct TimelineView {
    bool panelOpen = false;
    bool onionSkin = false;
    TimelinePanel panel;

    // A question or form of the timeline's, taking every key while open.
    enum class Dialog { None, DeleteFrame, FlipbookTicks, FlipbookReplace, Values };
    Dialog dialog = Dialog::None;
    Form form;            // FlipbookTicks and Values
    std::string question; // DeleteFrame and FlipbookReplace
    int64_t flipbookTicks = 0;

    // Whether every key goes to the timeline (the controller's timelineFocus).
    bool takesKeys() const { return panelOpen || dialog != Dialog::None; }

    // The screen at the playhead, kept while the movie is unchanged.
    const Frame& playheadScreen(const Document& doc);

  private:
    PlayheadScreen screen_;
    Frame shown_{};
    bool shownValid_ = false;
    uint32_t shownState_ = 0;
    const Frame* shownFrames_ = nullptr;
    size_t shownFrameCount_ = 0;
    int64_t shownTick_ = 0;
};

// The frame the canvas shows: the screen at the playhead while the panel is
// open; otherwise the current frame, under the onion skin when it is on and
// there is a frame before it.
Frame canvasFrame(TimelineView& view, const Document& doc);

// The terminal rows the screen and the editor line get: those above the
// panel while it is open below them, else all of them.
int canvasRows(const TimelineView& view, int termRows);

// Draws the panel and any question or form of the timeline's over the
// terminal picture `terminal` (a form or question on its last row). Sets
// (row, col) to where the terminal's cursor goes and returns true when a
// form or question wants it there.
bool drawTimelineOverlay(TimelineView& view, const Document& doc, Canvas& terminal, int& row, int& col);

// After a preview that started at the playhead: the playhead at the tick the
// preview reached, and the canvas shows it.
void returnFromPreview(TimelineView& view, const Document& doc, int64_t tick);
