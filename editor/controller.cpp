/*
 * Routes each key or mouse report to whatever currently takes input, and turns the outcome into a
 * Request for the terminal side. handle() first ends any pen stroke and settles the help. It then
 * sends the key to the timeline hook when timelineFocus is set, to the picker or question handler
 * by mode_, or else to the mouse, floating-block, block or canvas handler, in that order. Saving
 * runs across several calls: save() or saveAs() returns Save or AskName, the terminal answers
 * through named(), and saved() or savedArt() reports back, while leaveAfterSave_ carries a pending
 * leave through these calls.
 */
#include "editor/controller.h"

#include <cctype>

namespace {

using K = KeyCode;

// The cursor step of an arrow key (whatever its flags), or false for any other key.
bool arrowStep(const Key& key, int& dRows, int& dCols) {
    // Both steps are zeroed first, so callers may read them even for a key that is no arrow, as
    // canvasKey does for every bound action.
    dRows = dCols = 0;
    switch (key.code) {
    case K::Up: dRows = -1; return true;
    case K::Down: dRows = 1; return true;
    case K::Left: dCols = -1; return true;
    case K::Right: dCols = 1; return true;
    default: return false;
    }
}

// The index (0-9) of the set's glyph a SetGlyph key writes: F1-F10, Alt+1 ... Alt+0.
int setGlyphKey(const Key& key) {
    // F-keys count from F1, so F1 gives 0 and F10 gives 9; this subtraction needs F1 to F10 to be
    // consecutive codes.
    if (key.code >= K::F1 && key.code <= K::F10) return int(key.code) - int(K::F1);
    // Otherwise the character decides, following the keyboard row: '1' gives 0, '9' gives 8, and
    // '0', which comes last, gives 9.
    return key.ch == '0' ? 9 : int(key.ch - '1');
}

} // namespace

bool isAnsiArtName(const std::string& name) {
    // Only the part after the last slash is tested. For example, "art/Logo.ANS" gives the base
    // "Logo.ANS", whose ending lowers to ".ans", so the result is true.
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // A base of four characters or fewer, such as ".ans" alone, has no name before the ending and
    // is not taken as art.
    if (base.size() <= 4) return false;
    std::string ext = base.substr(base.size() - 4);
    for (char& c : ext) c = char(std::tolower(uint8_t(c)));
    return ext == ".ans";
}

std::string proposedName(const std::string& path) {
    if (path.empty()) return "untitled.cmv";
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A leading dot names a hidden file, not an extension.
    bool hasExtension = dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    // The dot must lie past the first character after the last slash. So "dir/a.txt" becomes
    // "dir/a.cmv", "dir/.profile" becomes "dir/.profile.cmv", and "a.b/c" becomes "a.b/c.cmv",
    // since that dot belongs to a directory.
    return (hasExtension ? path.substr(0, dot) : path) + ".cmv";
}

Request Controller::handle(const Key& key) {
    // The message and its file name last only until the next key, so each key starts without them.
    message_.clear();
    messageName_.clear();
    // Any key, and any report but a drag, ends a stroke: the button never sticks.
    if (doc_.stroking() && !(key.code == K::Mouse && key.mouse.action == MouseAction::Drag)) doc_.endStroke();
    // The help lasts until the next key; ESC only closes it.
    if (helpShown_) {
        helpShown_ = false;
        if (key.is(K::Escape)) return {};
    }
    // The help key is tested before the timeline focus and every mode, so it opens the help
    // whatever currently takes the keys.
    if (EDITOR_HELP_KEY.matches(key)) {
        helpShown_ = true;
        return {};
    }
    // A key the timeline hook does not know gives an empty optional, which becomes a None request,
    // so it does nothing.
    if (timelineFocus) return timelineKey(*this, doc_, key).value_or(Request{});
    switch (mode_) {
    case EditorMode::GlyphPicker:
    case EditorMode::ColourPicker: return pickerKey(key);
    case EditorMode::Question: return questionKey(key);
    case EditorMode::Canvas: break;
    }
    // Mouse reports are taken before the floating and selection checks, so mouse() handles those
    // states itself.
    if (key.code == K::Mouse) return mouse(key);
    if (doc_.floating) return floatingKey(key);
    if (doc_.selecting()) return blockKey(key);
    return canvasKey(key);
}

EditorKeyMode Controller::keyMode() const {
    if (mode_ == EditorMode::GlyphPicker || mode_ == EditorMode::ColourPicker) return EditorKeyMode::Picker;
    // The timeline's delete-frame and flipbook-replace dialogs are yes/no questions, so they list
    // the question keys.
    if (mode_ == EditorMode::Question || timeline.dialog == TimelineView::Dialog::DeleteFrame ||
        timeline.dialog == TimelineView::Dialog::FlipbookReplace)
        return EditorKeyMode::Question;
    // Any other timeline dialog, or the panel's open form, takes typed fields.
    if (timeline.dialog != TimelineView::Dialog::None || (timeline.panelOpen && timeline.panel.form))
        return EditorKeyMode::Form;
    if (timeline.panelOpen) return EditorKeyMode::Timeline;
    if (doc_.floating) return EditorKeyMode::Floating;
    if (doc_.selecting()) return EditorKeyMode::Block;
    return EditorKeyMode::Canvas;
}

Request Controller::canvasKey(const Key& key) {
    const KeyBinding<CanvasAction>* row = findBinding(canvasKeys(), key);
    if (!row) {
        // An unbound character with no modifiers is typed. In half-block mode Space paints the
        // cursor's half cell at pixel row row * 2, plus one for the lower half; for example, row 5
        // lower gives pixel row 11.
        if (key.code == K::Char && key.mods == 0) {
            if (doc_.halfBlock && key.ch == ' ') {
                doc_.paintPixel(doc_.row * 2 + (doc_.lower ? 1 : 0), doc_.col);
                message_ = doc_.halfBlockNote;
            } else if (key.glyph < 0) {
                message_ = "no CP437 glyph for that character";
            } else {
                doc_.write(uint8_t(key.glyph));
            }
            return {};
        }
        // Any other unbound key is offered to the timeline's keys, and one that is none of theirs
        // does nothing.
        return timelineKey(*this, doc_, key).value_or(Request{});
    }
    using A = CanvasAction;
    int dRows = 0, dCols = 0;
    // Only Move uses this step; Select has extend() work its own step out, and the other actions
    // ignore it.
    arrowStep(key, dRows, dCols);
    switch (row->action) {
    case A::Move: doc_.moveCursor(dRows, dCols); break;
    case A::Select:
        // The selection starts at the cursor before the cursor moves, so the key that starts a
        // selection also extends it by its own step.
        doc_.startSelection();
        extend(key);
        break;
    case A::RowStart: doc_.home(); break;
    case A::RowEnd: doc_.end(); break;
    case A::Newline: doc_.newline(); break;
    case A::ToggleInsert: doc_.insertMode = !doc_.insertMode; break;
    case A::Backspace: doc_.backspace(); break;
    case A::Delete: doc_.deleteCell(); break;
    case A::SetGlyph:
        // The set's glyph becomes the brush and is written at once, like a typed character.
        doc_.brush = doc_.setGlyph(setGlyphKey(key));
        doc_.write(doc_.brush);
        break;
    case A::PrevSet: doc_.stepGlyphSet(-1); break;
    case A::NextSet: doc_.stepGlyphSet(+1); break;
    case A::GlyphPicker:
        mode_ = EditorMode::GlyphPicker;
        // Each picker opens on the current value: the brush glyph, or the pair fg * 8 + bg, so fg
        // 12 with bg 3 gives 99.
        pickerChoice_ = doc_.brush;
        break;
    case A::ColourPicker:
        mode_ = EditorMode::ColourPicker;
        pickerChoice_ = doc_.fg * 8 + doc_.bg;
        break;
    case A::ForegroundUp: doc_.stepForeground(1); break;
    case A::ForegroundDown: doc_.stepForeground(-1); break;
    case A::BackgroundNext: doc_.stepBackground(1); break;
    case A::BackgroundPrev: doc_.stepBackground(-1); break;
    case A::PickUp: doc_.pickUp(); break;
    case A::Paste:
        if (!doc_.floatClipboard()) message_ = "nothing copied yet";
        break;
    case A::HalfBlock:
        doc_.toggleHalfBlock();
        message_ = doc_.halfBlock ? "half-block mode: Space paints" : "half-block mode off";
        break;
    case A::Undo:
        if (!doc_.undo()) message_ = "nothing to undo";
        break;
    case A::Redo:
        if (!doc_.redo()) message_ = "nothing to redo";
        break;
    case A::Save: return save();
    case A::SaveAs: return saveAs();
    case A::Leave: return leave();
    }
    return {};
}

void Controller::extend(const Key& key) {
    int dRows = 0, dCols = 0;
    if (arrowStep(key, dRows, dCols)) {
        doc_.moveCursor(dRows, dCols);
        return;
    }
    switch (key.code) {
    case K::Home: doc_.home(); break;
    case K::End: doc_.end(); break;
    // In half-block mode a page is 2 * SCREEN_ROWS cursor steps rather than SCREEN_ROWS.
    case K::PageUp: doc_.moveCursor(-SCREEN_ROWS * (doc_.halfBlock ? 2 : 1), 0); break;
    case K::PageDown: doc_.moveCursor(SCREEN_ROWS * (doc_.halfBlock ? 2 : 1), 0); break;
    default: break;
    }
}

Request Controller::blockKey(const Key& key) {
    const KeyBinding<BlockAction>* row = findBinding(blockKeys(), key);
    // Keys without a block binding do nothing while a selection is active; they never fall through
    // to the canvas.
    if (!row) return {};
    using A = BlockAction;
    switch (row->action) {
    case A::Extend: extend(key); break;
    case A::Float: doc_.copySelection(); break;
    case A::Copy:
        doc_.copyToClipboard();
        message_ = "copied: Ctrl+V pastes";
        break;
    case A::Cut:
        doc_.cutToClipboard();
        message_ = "cut: Ctrl+V pastes";
        break;
    case A::Paste:
        if (!doc_.floatClipboard()) message_ = "nothing copied yet";
        break;
    case A::Move: doc_.moveSelection(); break;
    case A::Fill: doc_.fillSelection(); break;
    case A::Erase: doc_.eraseSelection(); break;
    case A::FlipLeftRight: doc_.flipSelection(true); break;
    case A::FlipTopBottom: doc_.flipSelection(false); break;
    case A::Cancel: doc_.cancelSelection(); break;
    }
    return {};
}

Request Controller::floatingKey(const Key& key) {
    const KeyBinding<FloatingAction>* row = findBinding(floatingKeys(), key);
    // As with blocks, unbound keys are ignored while a block floats.
    if (!row) return {};
    int dRows = 0, dCols = 0;
    switch (row->action) {
    case FloatingAction::Move:
        arrowStep(key, dRows, dCols);
        doc_.moveFloating(dRows, dCols);
        break;
    case FloatingAction::Transparent: doc_.floating->transparent = !doc_.floating->transparent; break;
    case FloatingAction::Stamp: doc_.stampFloating(); break;
    case FloatingAction::PutBack: doc_.putBackFloating(); break;
    }
    return {};
}

Request Controller::mouse(const Key& key) {
    const MouseReport& m = key.mouse;
    bool inside = m.row >= 0 && m.row < SCREEN_ROWS && m.col >= 0 && m.col < SCREEN_COLS;
    // Shift on a press starts a selection even when none is active yet.
    bool selecting = doc_.selecting() || (key.mods & MOD_SHIFT);
    if (doc_.floating) {
        // A floating block follows the pointer; a click stamps it.
        if (!inside) return {};
        // The block moves by the pointer's distance from its corner, so its top-left cell lands on
        // the pointer.
        doc_.moveFloating(m.row - doc_.floating->row, m.col - doc_.floating->col);
        if (m.action == MouseAction::Press && m.button == 0) doc_.stampFloating();
        return {};
    }
    switch (m.action) {
    case MouseAction::Press:
        if (!inside) return {};
        // Button 2 takes the colours of the cell under the pointer. A button 0 press puts the
        // cursor on the upper half of that cell and then starts either a selection or a stroke.
        if (m.button == 2) {
            doc_.pickColoursAt(m.row, m.col);
        } else if (m.button == 0 && selecting) {
            doc_.row = m.row;
            doc_.col = m.col;
            doc_.lower = false;
            doc_.startSelection();
        } else if (m.button == 0) {
            doc_.row = m.row;
            doc_.col = m.col;
            doc_.lower = false;
            doc_.beginStroke(m.row, m.col);
            message_ = doc_.halfBlockNote;
        }
        return {};
    case MouseAction::Drag:
        // Drags with any other button change nothing.
        if (m.button != 0) return {};
        if (doc_.stroking()) {
            // A stroke skips reports outside the frame but does not end; it resumes when the
            // pointer comes back.
            if (!inside) return {};
            doc_.strokeTo(m.row, m.col);
            doc_.row = m.row;
            doc_.col = m.col;
            message_ = doc_.halfBlockNote;
        } else if (doc_.selecting() && inside) {
            doc_.row = m.row;
            doc_.col = m.col;
        }
        return {};
    case MouseAction::Release:
    case MouseAction::Move: return {}; // the stroke has ended above
    }
    return {};
}

Request Controller::pickerKey(const Key& key) {
    const KeyBinding<PickerAction>* row = findBinding(pickerKeys(), key);
    if (!row) return {};
    bool glyphs = mode_ == EditorMode::GlyphPicker;
    int dRows = 0, dCols = 0;
    switch (row->action) {
    case PickerAction::Move:
        arrowStep(key, dRows, dCols);
        if (glyphs) {
            // The glyph grid is 16 x 16 and wraps at its edges; adding 16 keeps the remainder
            // non-negative. For example, choice 0 with Up gives r = 15, so the choice becomes 240.
            int r = (pickerChoice_ / 16 + dRows + 16) % 16, c = (pickerChoice_ % 16 + dCols + 16) % 16;
            pickerChoice_ = r * 16 + c;
        } else {
            // Rows are backgrounds 0-7, columns foregrounds 0-15.
            int f = (pickerChoice_ / 8 + dCols + 16) % 16, b = (pickerChoice_ % 8 + dRows + 8) % 8;
            // For example, choice 99 (fg 12, bg 3) with Right gives f = 13 and a choice of 107.
            // Down from bg 7 wraps to bg 0.
            pickerChoice_ = f * 8 + b;
        }
        break;
    // Cancel leaves the brush and colours as they were.
    case PickerAction::Cancel: mode_ = EditorMode::Canvas; break;
    case PickerAction::Take:
        mode_ = EditorMode::Canvas;
        if (glyphs) {
            doc_.brush = uint8_t(pickerChoice_);
            doc_.write(doc_.brush);
        } else {
            doc_.fg = uint8_t(pickerChoice_ / 8);
            doc_.bg = uint8_t(pickerChoice_ % 8);
        }
        break;
    }
    return {};
}

void Controller::ask(std::string question, bool overwrite, std::string name) {
    mode_ = EditorMode::Question;
    question_ = std::move(question);
    questionName_ = std::move(name);
    overwriteQuestion_ = overwrite;
}

Request Controller::questionKey(const Key& key) {
    const KeyBinding<QuestionAction>* row = findBinding(questionKeys(), key);
    if (!row) return {};
    bool yes = row->action == QuestionAction::Yes, no = row->action == QuestionAction::No;
    // Any bound answer closes the question before it is acted on, including one that is neither
    // yes nor no.
    mode_ = EditorMode::Canvas;
    question_.clear();
    if (overwriteQuestion_) {
        // An ANSI-art name asks for SaveArt, so the terminal writes only the current frame and
        // reports through savedArt().
        if (yes) return Request{artQuestion_ ? Request::Kind::SaveArt : Request::Kind::Save, pendingName_};
        leaveAfterSave_ = false;
        message_ = "not saved";
        return {};
    }
    // For the leave question, a bound key that is neither yes nor no (Esc) closes it and stays in
    // the editor.
    if (!yes && !no) return {};
    if (no) return Request{Request::Kind::Leave, ""};
    // Yes records the pending leave, so saved() returns Leave once the write succeeds; save() may
    // still ask for a name first.
    leaveAfterSave_ = true;
    return save();
}

Request Controller::save() {
    // The current path is reused only when it is known and writable; otherwise a name is asked
    // for.
    if (doc_.pathWritable && !doc_.path.empty()) return Request{Request::Kind::Save, doc_.path};
    return saveAs();
}

Request Controller::saveAs() { return Request{Request::Kind::AskName, proposedName(doc_.path)}; }

Request Controller::named(const std::optional<std::string>& name) {
    // An empty or cancelled name also drops a pending leave, so the editor stays open.
    if (!name || name->empty()) {
        leaveAfterSave_ = false;
        message_ = "not saved";
        return {};
    }
    pendingName_ = *name;
    // An ANSI-art name is always asked about, even when the file is new, because only one frame
    // would be written.
    artQuestion_ = isAnsiArtName(*name);
    if (artQuestion_) {
        // A movie's one frame, not the movie: said before anything is written.
        std::string question = *name;
        // With no exists_ function given, no file counts as existing.
        question += exists_ && exists_(*name) ? " exists: write over it with" : ": write";
        question += " the current frame only, as ANSI art? (y/n)";
        ask(std::move(question), true, *name);
        return {};
    }
    // Saving under the document's own writable path never asks about writing over it.
    bool same = doc_.pathWritable && *name == doc_.path;
    if (!same && exists_ && exists_(*name)) {
        ask(*name + " exists: write over it? (y/n)", true, *name);
        return {};
    }
    return Request{Request::Kind::Save, *name};
}

Request Controller::saved(const std::string& name, bool ok, const std::string& why) {
    // A failed write drops any pending leave, so unsaved work is not lost by leaving.
    if (!ok) {
        leaveAfterSave_ = false;
        message_ = "not saved: " + why;
        messageName_ = name;
        return {};
    }
    // Success adopts the name as the path and marks it writable, so the next Ctrl+S saves there
    // without asking.
    doc_.path = name;
    doc_.pathWritable = true;
    doc_.markSaved();
    message_ = "saved " + name;
    messageName_ = name;
    if (leaveAfterSave_) return Request{Request::Kind::Leave, ""};
    return {};
}

Request Controller::savedArt(const std::string& name, bool ok, const std::string& why,
                             const std::vector<std::string>& warnings) {
    // An ANSI-art write never leaves and changes neither the path nor the saved state, so a
    // pending leave is dropped either way.
    leaveAfterSave_ = false;
    messageName_ = name;
    if (!ok) {
        message_ = "not saved: " + why;
        return {};
    }
    // The frame is shown counting from 1, and each warning is appended after "; ".
    message_ = "frame " + std::to_string(doc_.frame + 1) + " written to " + name + " as ANSI art";
    for (const std::string& w : warnings) {
        message_ += "; ";
        message_ += w;
    }
    return {};
}

Request Controller::leave() {
    // An unmodified document leaves at once, without a question.
    if (!doc_.modified()) return Request{Request::Kind::Leave, ""};
    // Appended piece by piece: GCC 12 misreads a + b + c as overlapping copies.
    std::string name = doc_.path.empty() ? proposedName(doc_.path) : doc_.path;
    std::string question = "Save changes to ";
    question += name;
    question += "? (y/n, Esc stays)";
    ask(std::move(question), false, std::move(name));
    return {};
}
