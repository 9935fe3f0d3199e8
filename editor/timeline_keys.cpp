// The frame and timeline keys: PgUp/PgDn, Alt+N/D/X/Left/Right/O/F/I/J, Tab
// to the timeline panel and every key in it, and the timeline's questions.
#include <algorithm>

#include "editor/controller.h"
#include "editor/cues.h"
#include "editor/frames.h"

namespace {

// The starting value of the flipbook form's only field; the user can overwrite it before Apply.
constexpr int64_t FLIPBOOK_TICKS = 10;

// One-based for the user: doc.frame 0 in a three-frame store reads "frame 1 of 3".
std::string frameOf(const Document& doc) {
    return "frame " + std::to_string(doc.frame + 1) + " of " + std::to_string(doc.frameCount());
}

// Every count except 1 gets an "s", so 0 gives "0 cues" and 1 gives "1 cue".
std::string plural(size_t n, const char* word) {
    std::string s = std::to_string(n) + " " + word;
    if (n != 1) s += "s";
    return s;
}

// The byte a form takes from a key: its CP437 glyph, or none.
int typedByte(const Key& key) {
    // Ctrl and Alt chords never type a glyph, and neither does any non-character key; -1 tells the
    // caller there is nothing to type.
    if (key.code != KeyCode::Char || (key.mods & (MOD_CTRL | MOD_ALT))) return -1;
    return key.glyph;
}

// A form's key: its action (Apply and Cancel are the caller's), or a typed
// glyph; nothing for any other key.
std::optional<FormAction> formKey(Form& form, const Key& key) {
    // A key with no binding types its glyph, if it has one, and still returns nothing, so callers
    // treat it like any other key that leaves the form open. Erase and the field steps act here
    // and also return their action.
    const KeyBinding<FormAction>* row = findBinding(formKeys(), key);
    if (!row) {
        int byte = typedByte(key);
        if (byte >= 0) form.type(uint8_t(byte));
        return std::nullopt;
    }
    switch (row->action) {
    case FormAction::Erase: form.erase(); break;
    case FormAction::NextField: form.step(1); break;
    case FormAction::PrevField: form.step(-1); break;
    case FormAction::Apply:
    case FormAction::Cancel: break;
    }
    return row->action;
}

// The panel's own key for a timeline action, if it is one.
std::optional<PanelKey> panelKeyOf(TimelineAction action) {
    using A = TimelineAction;
    // EditCue, Preview and Close have no PanelKey because panelKey handles them itself before
    // calling this. The final return covers a value outside the enum.
    switch (action) {
    case A::SelectUp: return PanelKey::SelectUp;
    case A::SelectDown: return PanelKey::SelectDown;
    case A::Add: return PanelKey::Add;
    case A::Remove: return PanelKey::Remove;
    case A::Earlier: return PanelKey::Earlier;
    case A::Later: return PanelKey::Later;
    case A::EndEarlier: return PanelKey::EndEarlier;
    case A::EndLater: return PanelKey::EndLater;
    case A::ListUp: return PanelKey::ListUp;
    case A::ListDown: return PanelKey::ListDown;
    case A::ToggleBlanks: return PanelKey::ToggleBlanks;
    case A::PlayheadBack: return PanelKey::PlayheadBack;
    case A::PlayheadForward: return PanelKey::PlayheadForward;
    case A::PlayheadFirst: return PanelKey::PlayheadFirst;
    case A::PlayheadLast: return PanelKey::PlayheadLast;
    case A::RangeStart: return PanelKey::RangeStart;
    case A::RangeEnd: return PanelKey::RangeEnd;
    case A::RangeCut: return PanelKey::RangeCut;
    case A::EditCue:
    case A::Preview:
    case A::Close: return std::nullopt;
    }
    return std::nullopt;
}

// Built anew for each key by timelineKey. It holds references to the controller, the document and
// the controller's timeline view, so every handler reads and changes the same state.
class TimelineKeys {
  public:
    TimelineKeys(Controller& controller, Document& doc)
        : controller_(controller), doc_(doc), view_(controller.timeline) {}

    // Routing order matters: a mouse event is swallowed while the panel or a question has the
    // keys; then an open dialog wins over the panel, and the panel wins over the canvas. Only
    // canvasKey can return nothing, which tells the caller the key is not one of the timeline's.
    std::optional<Request> handle(const Key& key) {
        std::optional<Request> r;
        // The pointer has nothing to do in the panel or a question.
        if (key.code == KeyCode::Mouse && view_.takesKeys())
            r = Request{};
        else if (view_.dialog != TimelineView::Dialog::None)
            r = dialogKey(key);
        else if (view_.panelOpen)
            r = panelKey(key);
        else
            r = canvasKey(key);
        // Recomputed after every key because the handlers may open or close the panel or a dialog.
        controller_.timelineFocus = view_.takesKeys();
        return r;
    }

  private:
    void say(std::string text) { controller_.setMessage(std::move(text)); }

    // Keys the canvas passes on: the frame keys.
    std::optional<Request> canvasKey(const Key& key) {
        // Keys not bound to a frame action return nothing, so the canvas can go on handling them.
        const KeyBinding<FrameAction>* row = findBinding(frameKeys(), key);
        if (!row) return std::nullopt;
        using A = FrameAction;
        switch (row->action) {
        case A::PrevFrame:
        case A::NextFrame: {
            // At either end of the store the frame stays where it is, but the position is still
            // announced.
            int to = doc_.frame + (row->action == A::PrevFrame ? -1 : 1);
            if (to >= 0 && to < doc_.frameCount()) doc_.frame = to;
            say(frameOf(doc_));
            break;
        }
        case A::OpenPanel:
            // Opening the panel announces which cue draws the cursor's cell at the playhead.
            view_.panelOpen = true;
            sayOwner();
            break;
        case A::FrameEarlier: moveFrame(-1); break;
        case A::FrameLater: moveFrame(1); break;
        case A::NewFrame: insert(blankFrame()); break;
        case A::CopyFrame: insert(doc_.current()); break;
        case A::DeleteFrame: askDelete(); break;
        case A::OnionSkin:
            view_.onionSkin = !view_.onionSkin;
            say(view_.onionSkin ? "onion skin on" : "onion skin off");
            break;
        case A::Flipbook: askFlipbook(); break;
        case A::Values: openValues(); break;
        case A::JumpToOwner: jumpToOwner(); break;
        }
        return Request{};
    }

    // The new frame goes right after the current one and becomes current: with doc.frame 1 it is
    // inserted at index 2 and doc.frame becomes 2. An empty refusal means the insert is allowed.
    void insert(const Frame& frame) {
        std::string refusal = frameInsertRefusal(doc_.movie);
        if (!refusal.empty()) {
            say(refusal);
            return;
        }
        applyMovieEdit(doc_, std::make_unique<FrameInserted>(size_t(doc_.frame) + 1, frame), doc_.frame + 1);
        say(frameOf(doc_));
    }

    // Moving swaps the frame with its neighbour. FramesSwapped takes the lower index of the pair,
    // so moving index 3 earlier swaps 2 and 3, and the current frame follows to index 2.
    void moveFrame(int direction) {
        int to = doc_.frame + direction;
        if (to < 0 || to >= doc_.frameCount()) {
            say(direction < 0 ? "the frame is already first" : "the frame is already last");
            return;
        }
        applyMovieEdit(doc_, std::make_unique<FramesSwapped>(size_t(std::min(doc_.frame, to))), to);
        say(frameOf(doc_));
    }

    void askDelete() {
        // The last remaining frame is kept so the store is never empty. The question also names
        // the cues that show the frame, because deleting it affects them.
        if (doc_.frameCount() <= 1) {
            say("the only frame cannot be deleted");
            return;
        }
        size_t cues = cuesShowing(doc_.movie, size_t(doc_.frame));
        view_.question = "Delete frame " + std::to_string(doc_.frame + 1);
        if (cues > 0) view_.question += " and the " + plural(cues, "cue") + " showing it";
        view_.question += "? (y/n)";
        view_.dialog = TimelineView::Dialog::DeleteFrame;
    }

    void askFlipbook() {
        // The form is reset so that text or an error from an earlier form does not carry over.
        view_.form = Form{};
        view_.form.title =
            "Flipbook: each of the " + plural(size_t(doc_.frameCount()), "frame") + " shown for";
        view_.form.fields = {{"ticks", FormField::Kind::Number, std::to_string(FLIPBOOK_TICKS), false, 10}};
        view_.dialog = TimelineView::Dialog::FlipbookTicks;
    }

    void openValues() {
        // The fields are prefilled from the movie. On Apply, dialogKey reads them back by position
        // as width, height, title and author, so their order here must match.
        MovieValues v = valuesOf(doc_.movie);
        view_.form = Form{};
        view_.form.title = "Movie:";
        view_.form.fields = {{"width", FormField::Kind::Number, v.width, false, 2},
                             {"height", FormField::Kind::Number, v.height, false, 2},
                             {"title", FormField::Kind::Text, v.title, false, 200},
                             {"author", FormField::Kind::Text, v.author, false, 200}};
        view_.dialog = TimelineView::Dialog::Values;
    }

    void jumpToOwner() {
        // Finds the cue that draws the cursor's cell at the playhead and makes its frame current.
        // A cue with a negative frame, or a frame outside the store, counts as none.
        std::optional<size_t> owner = cellOwner(doc_.movie, view_.panel.playhead, doc_.row, doc_.col);
        int16_t frame = owner ? doc_.movie.cues[*owner].frame : int16_t(-1);
        if (frame < 0 || frame >= doc_.frameCount()) {
            say("no frame of the store draws here at the playhead");
            return;
        }
        doc_.frame = frame;
        say(frameOf(doc_));
    }

    void sayOwner() { say(ownerLine(doc_.movie, view_.panel.playhead, doc_.row, doc_.col)); }

    // The yes/no questions close on any key, and only the Yes binding acts. The two forms stay
    // open until Apply succeeds or Cancel is pressed.
    std::optional<Request> dialogKey(const Key& key) {
        using Dialog = TimelineView::Dialog;
        Dialog dialog = view_.dialog;
        if (dialog == Dialog::DeleteFrame || dialog == Dialog::FlipbookReplace) {
            // The dialog is cleared before acting, so every key answers the question, even an
            // unbound one.
            view_.dialog = Dialog::None;
            const KeyBinding<QuestionAction>* row = findBinding(questionKeys(), key);
            if (!row || row->action != QuestionAction::Yes) {
                say("nothing changed");
            } else if (dialog == Dialog::DeleteFrame) {
                // When the last frame is deleted, the new last frame becomes current: with 5
                // frames, deleting index 4 gives min(4, 3) = 3. Deleting index 1 keeps index 1,
                // which now holds the next frame.
                int after = std::min(doc_.frame, doc_.frameCount() - 2);
                applyMovieEdit(doc_, std::make_unique<FrameRemoved>(size_t(doc_.frame)), after);
                say(frameOf(doc_));
            } else {
                makeFlipbook();
            }
            return Request{};
        }
        std::optional<FormAction> action = formKey(view_.form, key);
        if (action == FormAction::Cancel) {
            view_.dialog = Dialog::None;
            say("nothing changed");
            return Request{};
        }
        // Typing, erasing, field steps and unbound keys leave the form open and change nothing
        // else.
        if (action != FormAction::Apply) return Request{};
        if (dialog == Dialog::FlipbookTicks) {
            const std::string& text = view_.form.fields[0].text;
            // An empty entry, or one longer than ten characters, becomes 0, below the 1 that the
            // error asks for, so the form shows its error instead.
            int64_t ticks = text.empty() || text.size() > 10 ? 0 : std::stoll(text);
            // Called here only to check the value; makeFlipbook builds the cues again from the
            // stored ticks.
            if (!flipbookCues(size_t(doc_.frameCount()), ticks)) {
                view_.form.error = "ticks must be from 1, and the flipbook must end by the largest tick";
                return Request{};
            }
            // The ticks are kept in the view because makeFlipbook may run only later, once the
            // replace question is answered.
            view_.flipbookTicks = ticks;
            view_.dialog = Dialog::None;
            // With no cues there is nothing to lose, so no question is asked.
            if (doc_.movie.cues.empty()) {
                makeFlipbook();
            } else {
                view_.question =
                    "Replace the " + plural(doc_.movie.cues.size(), "cue") + " with the flipbook? (y/n)";
                view_.dialog = Dialog::FlipbookReplace;
            }
            return Request{};
        }
        // The movie's values.
        const auto& f = view_.form.fields;
        MovieValues v{f[0].text, f[1].text, f[2].text, f[3].text};
        uint32_t width = 0, height = 0;
        // A copy, so that applyValues can change it; comparing it afterwards avoids an edit that
        // changes nothing.
        StringTable table = doc_.movie.stringTable1;
        std::string why;
        if (!applyValues(v, width, height, table, why)) {
            view_.form.error = why;
            return Request{};
        }
        view_.dialog = Dialog::None;
        // An edit is only recorded when something differs, so applying unchanged values adds no
        // undo step.
        if (width != doc_.movie.width || height != doc_.movie.height || table != doc_.movie.stringTable1)
            applyMovieEdit(doc_, std::make_unique<ValuesChanged>(width, height, std::move(table)),
                           doc_.frame);
        return Request{};
    }

    void makeFlipbook() {
        // All cues are replaced in one undo step, and the first cue is selected. If flipbookCues
        // returns nothing, nothing changes and nothing is announced.
        std::optional<std::vector<Cue>> cues = flipbookCues(size_t(doc_.frameCount()), view_.flipbookTicks);
        if (!cues) return;
        applyMovieEdit(doc_, std::make_unique<CuesReplaced>(std::move(*cues)), doc_.frame);
        view_.panel.selected = 0;
        say("flipbook of " + plural(size_t(doc_.frameCount()), "frame") + ", " +
            plural(size_t(view_.flipbookTicks), "tick") + " each");
    }

    // The order of checks: an open cue form takes every key, then Ctrl chords, then timeline
    // bindings, then the frame keys.
    std::optional<Request> panelKey(const Key& key) {
        TimelinePanel& panel = view_.panel;
        if (panel.form) {
            std::optional<FormAction> action = formKey(*panel.form, key);
            if (action == FormAction::Cancel) {
                panel.form.reset();
            } else if (action == FormAction::Apply) {
                // A null result covers two cases: the form stays open with an error, or the cue
                // was unchanged and the form closed.
                if (std::unique_ptr<MovieEdit> edit = acceptCueForm(panel, doc_.movie))
                    applyMovieEdit(doc_, std::move(edit), doc_.frame);
            }
            return Request{};
        }
        // Undo, redo, save and leave work here as on the canvas.
        if (key.mods & MOD_CTRL) {
            // Closed meanwhile, so that a chord the canvas passes back here
            // is not passed on again.
            view_.panelOpen = false;
            controller_.timelineFocus = false;
            Request r = controller_.handle(key);
            // The unsaved-changes question takes the keys from the panel.
            view_.panelOpen = controller_.mode() == EditorMode::Canvas;
            return r;
        }
        const KeyBinding<TimelineAction>* row = findBinding(timelineKeys(), key);
        if (!row) {
            // The frame keys work here too.
            std::optional<Request> r = canvasKey(key);
            if (!r) say("Tab or Esc goes back to the canvas");
            return Request{};
        }
        switch (row->action) {
        case TimelineAction::Close: view_.panelOpen = false; return Request{};
        case TimelineAction::EditCue:
            openCueForm(panel, doc_.movie);
            // openCueForm leaves the form empty when there are no cues.
            if (!panel.form) say("no cues: a adds one");
            return Request{};
        case TimelineAction::Preview: return Request{Request::Kind::Preview, {}};
        default: break;
        }
        std::optional<PanelKey> action = panelKeyOf(row->action);
        if (!action) return Request{};
        // The step is 1 plain, 10 with Shift or Alt, and 100 for PageUp or PageDown with any
        // modifier. Shift+PageDown gives 100 because the page check comes last.
        int64_t step = 1;
        if (key.mods & (MOD_SHIFT | MOD_ALT)) step = 10;
        if (key.code == KeyCode::PageUp || key.code == KeyCode::PageDown) step = 100;
        // The current frame is passed so that Add makes a cue for it.
        PanelOutcome out = panelAct(panel, doc_.movie, *action, step, size_t(doc_.frame));
        if (out.edit) applyMovieEdit(doc_, std::move(out.edit), doc_.frame);
        // A key with no message of its own reports the owner of the cursor's cell at the playhead,
        // which may have just moved.
        if (!out.message.empty())
            say(out.message);
        else
            sayOwner();
        return Request{};
    }

    Controller& controller_;
    Document& doc_;
    TimelineView& view_;
};

} // namespace

// A fresh handler per key; all lasting state lives in controller.timeline and doc.
std::optional<Request> timelineKey(Controller& controller, Document& doc, const Key& key) {
    return TimelineKeys(controller, doc).handle(key);
}
