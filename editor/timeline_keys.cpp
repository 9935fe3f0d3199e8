// The frame and timeline keys: PgUp/PgDn, Alt+N/D/X/Left/Right/O/F/I/J, Tab
// to the timeline panel and every key in it, and the timeline's questions.
#include <algorithm>

#include "editor/controller.h"
#include "editor/cues.h"
#include "editor/frames.h"

namespace {

constexpr int64_t FLIPBOOK_TICKS = 10;

std::string frameOf(const Document& doc) {
    return "frame " + std::to_string(doc.frame + 1) + " of " + std::to_string(doc.frameCount());
}

std::string plural(size_t n, const char* word) {
    std::string s = std::to_string(n) + " " + word;
    if (n != 1) s += "s";
    return s;
}

// The byte a form takes from a key: its CP437 glyph, or none.
int typedByte(const EditorKey& key) {
    if (key.code != EditorKeyCode::Char || (key.mods & (MOD_CTRL | MOD_ALT))) return -1;
    return key.glyph;
}

// Keys common to every form: false when the key is not one of them.
bool formKey(Form& form, const EditorKey& key) {
    switch (key.code) {
    case EditorKeyCode::Backspace: form.erase(); return true;
    case EditorKeyCode::Tab: form.step(key.mods & MOD_SHIFT ? -1 : 1); return true;
    case EditorKeyCode::Right: form.step(1); return true;
    case EditorKeyCode::Left: form.step(-1); return true;
    default: break;
    }
    int byte = typedByte(key);
    if (byte < 0) return false;
    form.type(uint8_t(byte));
    return true;
}

class TimelineKeys {
  public:
    TimelineKeys(Controller& controller, Document& doc)
        : controller_(controller), doc_(doc), view_(controller.timeline) {}

    std::optional<Request> handle(const EditorKey& key) {
        std::optional<Request> r;
        // The pointer has nothing to do in the panel or a question.
        if (key.code == EditorKeyCode::Mouse && view_.takesKeys())
            r = Request{};
        else if (view_.dialog != TimelineView::Dialog::None)
            r = dialogKey(key);
        else if (view_.panelOpen)
            r = panelKey(key);
        else
            r = canvasKey(key);
        controller_.timelineFocus = view_.takesKeys();
        return r;
    }

  private:
    void say(std::string text) { controller_.setMessage(std::move(text)); }

    // Keys the canvas passes on.
    std::optional<Request> canvasKey(const EditorKey& key) {
        if (key.is(EditorKeyCode::PageUp) || key.is(EditorKeyCode::PageDown)) {
            int to = doc_.frame + (key.code == EditorKeyCode::PageUp ? -1 : 1);
            if (to >= 0 && to < doc_.frameCount()) doc_.frame = to;
            say(frameOf(doc_));
            return Request{};
        }
        if (key.is(EditorKeyCode::Tab)) {
            view_.panelOpen = true;
            sayOwner();
            return Request{};
        }
        if (key.is(EditorKeyCode::Left, MOD_ALT) || key.is(EditorKeyCode::Right, MOD_ALT)) {
            moveFrame(key.code == EditorKeyCode::Left ? -1 : 1);
            return Request{};
        }
        if (key.code != EditorKeyCode::Char || key.mods != MOD_ALT) return std::nullopt;
        switch (key.ch) {
        case 'n': insert(blankFrame()); break;
        case 'd': insert(doc_.current()); break;
        case 'x': askDelete(); break;
        case 'o':
            view_.onionSkin = !view_.onionSkin;
            say(view_.onionSkin ? "onion skin on" : "onion skin off");
            break;
        case 'f': askFlipbook(); break;
        case 'i': openValues(); break;
        case 'j': jumpToOwner(); break;
        default: return std::nullopt;
        }
        return Request{};
    }

    void insert(const Frame& frame) {
        std::string refusal = frameInsertRefusal(doc_.movie);
        if (!refusal.empty()) {
            say(refusal);
            return;
        }
        applyMovieEdit(doc_, std::make_unique<FrameInserted>(size_t(doc_.frame) + 1, frame), doc_.frame + 1);
        say(frameOf(doc_));
    }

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
        view_.form = Form{};
        view_.form.title =
            "Flipbook: each of the " + plural(size_t(doc_.frameCount()), "frame") + " shown for";
        view_.form.fields = {{"ticks", FormField::Kind::Number, std::to_string(FLIPBOOK_TICKS), false, 10}};
        view_.dialog = TimelineView::Dialog::FlipbookTicks;
    }

    void openValues() {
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

    std::optional<Request> dialogKey(const EditorKey& key) {
        using Dialog = TimelineView::Dialog;
        Dialog dialog = view_.dialog;
        if (dialog == Dialog::DeleteFrame || dialog == Dialog::FlipbookReplace) {
            view_.dialog = Dialog::None;
            bool yes = key.isChar('y') || key.isChar('Y', MOD_SHIFT) || key.isChar('Y');
            if (!yes) {
                say("nothing changed");
            } else if (dialog == Dialog::DeleteFrame) {
                int after = std::min(doc_.frame, doc_.frameCount() - 2);
                applyMovieEdit(doc_, std::make_unique<FrameRemoved>(size_t(doc_.frame)), after);
                say(frameOf(doc_));
            } else {
                makeFlipbook();
            }
            return Request{};
        }
        if (key.is(EditorKeyCode::Escape)) {
            view_.dialog = Dialog::None;
            say("nothing changed");
            return Request{};
        }
        if (!key.is(EditorKeyCode::Enter)) {
            formKey(view_.form, key);
            return Request{};
        }
        if (dialog == Dialog::FlipbookTicks) {
            const std::string& text = view_.form.fields[0].text;
            int64_t ticks = text.empty() || text.size() > 10 ? 0 : std::stoll(text);
            if (!flipbookCues(size_t(doc_.frameCount()), ticks)) {
                view_.form.error = "ticks must be from 1, and the flipbook must end by the largest tick";
                return Request{};
            }
            view_.flipbookTicks = ticks;
            view_.dialog = Dialog::None;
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
        StringTable table = doc_.movie.stringTable1;
        std::string why;
        if (!applyValues(v, width, height, table, why)) {
            view_.form.error = why;
            return Request{};
        }
        view_.dialog = Dialog::None;
        if (width != doc_.movie.width || height != doc_.movie.height || table != doc_.movie.stringTable1)
            applyMovieEdit(doc_, std::make_unique<ValuesChanged>(width, height, std::move(table)),
                           doc_.frame);
        return Request{};
    }

    void makeFlipbook() {
        std::optional<std::vector<Cue>> cues = flipbookCues(size_t(doc_.frameCount()), view_.flipbookTicks);
        if (!cues) return;
        applyMovieEdit(doc_, std::make_unique<CuesReplaced>(std::move(*cues)), doc_.frame);
        view_.panel.selected = 0;
        say("flipbook of " + plural(size_t(doc_.frameCount()), "frame") + ", " +
            plural(size_t(view_.flipbookTicks), "tick") + " each");
    }

    std::optional<Request> panelKey(const EditorKey& key) {
        TimelinePanel& panel = view_.panel;
        if (panel.form) {
            if (key.is(EditorKeyCode::Escape)) {
                panel.form.reset();
            } else if (key.is(EditorKeyCode::Enter)) {
                if (std::unique_ptr<MovieEdit> edit = acceptCueForm(panel, doc_.movie))
                    applyMovieEdit(doc_, std::move(edit), doc_.frame);
            } else {
                formKey(*panel.form, key);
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
        if (key.is(EditorKeyCode::Tab) || key.is(EditorKeyCode::Escape)) {
            view_.panelOpen = false;
            return Request{};
        }
        if (key.is(EditorKeyCode::Enter)) {
            openCueForm(panel, doc_.movie);
            if (!panel.form) say("no cues: a adds one");
            return Request{};
        }
        if (key.isChar('p')) return Request{Request::Kind::Preview, {}};
        if (std::optional<PanelKey> action = panelAction(key)) {
            int64_t step = 1;
            if (key.mods & (MOD_SHIFT | MOD_ALT)) step = 10;
            if (key.code == EditorKeyCode::PageUp || key.code == EditorKeyCode::PageDown) step = 100;
            PanelOutcome out = panelAct(panel, doc_.movie, *action, step, size_t(doc_.frame));
            if (out.edit) applyMovieEdit(doc_, std::move(out.edit), doc_.frame);
            if (!out.message.empty())
                say(out.message);
            else
                sayOwner();
            return Request{};
        }
        // The frame keys work here too.
        std::optional<Request> r = canvasKey(key);
        if (!r) say("Tab or Esc goes back to the canvas");
        return Request{};
    }

    static std::optional<PanelKey> panelAction(const EditorKey& key) {
        switch (key.code) {
        case EditorKeyCode::Up: return PanelKey::SelectUp;
        case EditorKeyCode::Down: return PanelKey::SelectDown;
        case EditorKeyCode::Delete: return PanelKey::Remove;
        case EditorKeyCode::Left:
        case EditorKeyCode::PageUp:
            return key.mods & MOD_ALT ? std::nullopt : std::optional(PanelKey::PlayheadBack);
        case EditorKeyCode::Right:
        case EditorKeyCode::PageDown:
            return key.mods & MOD_ALT ? std::nullopt : std::optional(PanelKey::PlayheadForward);
        case EditorKeyCode::Home: return PanelKey::PlayheadFirst;
        case EditorKeyCode::End: return PanelKey::PlayheadLast;
        case EditorKeyCode::Char: break;
        default: return std::nullopt;
        }
        if (key.mods & ~(MOD_SHIFT | MOD_ALT)) return std::nullopt;
        bool alt = key.mods & MOD_ALT;
        switch (key.ch) {
        case 'a': return alt ? std::nullopt : std::optional(PanelKey::Add);
        case '<': return PanelKey::Earlier;
        case '>': return PanelKey::Later;
        case '[': return PanelKey::EndEarlier;
        case ']': return PanelKey::EndLater;
        case 'u': return alt ? std::nullopt : std::optional(PanelKey::ListUp);
        case 'd': return alt ? std::nullopt : std::optional(PanelKey::ListDown);
        case 'b': return alt ? std::nullopt : std::optional(PanelKey::ToggleBlanks);
        case 's': return alt ? std::nullopt : std::optional(PanelKey::RangeStart);
        case 'e': return alt ? std::nullopt : std::optional(PanelKey::RangeEnd);
        case 'c': return alt ? std::nullopt : std::optional(PanelKey::RangeCut);
        default: return std::nullopt;
        }
    }

    Controller& controller_;
    Document& doc_;
    TimelineView& view_;
};

} // namespace

std::optional<Request> timelineKey(Controller& controller, Document& doc, const EditorKey& key) {
    return TimelineKeys(controller, doc).handle(key);
}
