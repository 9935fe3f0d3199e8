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
    // Drawing scrolls the table, so the panel is drawn through a const view.
    mutable TimelinePanel panel;

    // A question or form of the timeline's, taking every key while open.
    enum class Dialog { None, DeleteFrame, FlipbookTicks, FlipbookReplace, Values };
    Dialog dialog = Dialog::None;
    Form form;            // FlipbookTicks and Values
    std::string question; // DeleteFrame and FlipbookReplace
    int64_t flipbookTicks = 0;

    // Whether every key goes to the timeline (the controller's timelineFocus).
    bool takesKeys() const { return panelOpen || dialog != Dialog::None; }

    // The screen at the playhead, kept while the movie is unchanged.
    const Frame& playheadScreen(const Document& doc) const;

  private:
    // A cache: drawing reads the view through a const reference.
    mutable PlayheadScreen screen_;
    mutable Frame shown_{};
    mutable bool shownValid_ = false;
    mutable uint32_t shownState_ = 0;
    mutable const Frame* shownFrames_ = nullptr;
    mutable size_t shownFrameCount_ = 0;
    mutable int64_t shownTick_ = 0;
};

// The frame the canvas shows: while the panel is open, the screen at the
// playhead with the cursor's cell in swapped colours (the terminal's cursor
// is then in the panel); otherwise the current frame, under the onion skin
// when it is on and there is a frame before it.
Frame canvasFrame(const TimelineView& view, const Document& doc);

// The terminal rows the screen and the editor line get: those above the
// panel while it is open below them, none when it takes the whole terminal,
// else all of them.
int canvasRows(const TimelineView& view, int termRows);

// Completes the terminal picture `picture`, drawn for canvasRows rows, to
// termRows x termCols: the panel below, and any question or form of the
// timeline's on the last row. Returns true when the terminal's cursor is to
// be hidden (the panel or a question has the keys).
bool overlayTimeline(const TimelineView& view, const Document& doc, int termRows, int termCols,
                     Canvas& picture);

// After a preview that started at the playhead: the playhead at the tick the
// preview reached, and the canvas shows it.
void returnFromPreview(TimelineView& view, const Document& doc, int64_t tick);
