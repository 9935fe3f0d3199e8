/*
 * Builds the editor's key tables, one static array for each mode, each entry pairing a key with
 * the action it triggers and a short help phrase. Several keys often share one action, and in such
 * a run the first entry usually carries the phrase while the rest leave it empty. The controller
 * dispatches through these tables, and editorHelp joins the tables of one mode into a titled list
 * of help lines, ending with the help key.
 */
#include "editor/editor_keys.h"

namespace {

using K = KeyCode;

} // namespace

// The twenty SetGlyph entries (F1 to F10, Alt+0 to Alt+9) share one action, so the table alone
// does not tell the glyphs apart; only the key pressed differs. Ctrl+Q and Escape both leave the
// editor from the canvas, while Escape cancels in the block, floating, picker, form and timeline
// tables.
std::span<const KeyBinding<CanvasAction>> canvasKeys() {
    using A = CanvasAction;
    // A function-local static array is built once, on the first call, and lives until the program
    // ends, so the returned span never dangles.
    static const KeyBinding<CanvasAction> table[] = {
        {keyNamed(K::Up), A::Move, "move the cursor"},
        {keyNamed(K::Down), A::Move, ""},
        {keyNamed(K::Left), A::Move, ""},
        {keyNamed(K::Right), A::Move, ""},
        {keyNamed(K::Home), A::RowStart, "first / last column"},
        {keyNamed(K::End), A::RowEnd, ""},
        {keyNamed(K::Enter), A::Newline, "next row, column 1"},
        {keyNamed(K::Insert), A::ToggleInsert, "insert / overwrite"},
        {keyNamed(K::Backspace), A::Backspace, "blank left / here"},
        {keyNamed(K::Delete), A::Delete, ""},
        {keyNamed(K::F1), A::SetGlyph, "glyph 1-10 of the set"},
        {keyNamed(K::F2), A::SetGlyph, ""},
        {keyNamed(K::F3), A::SetGlyph, ""},
        {keyNamed(K::F4), A::SetGlyph, ""},
        {keyNamed(K::F5), A::SetGlyph, ""},
        {keyNamed(K::F6), A::SetGlyph, ""},
        {keyNamed(K::F7), A::SetGlyph, ""},
        {keyNamed(K::F8), A::SetGlyph, ""},
        {keyNamed(K::F9), A::SetGlyph, ""},
        {keyNamed(K::F10), A::SetGlyph, ""},
        {keyChar('0', MOD_ALT), A::SetGlyph, ""},
        {keyChar('1', MOD_ALT), A::SetGlyph, ""},
        {keyChar('2', MOD_ALT), A::SetGlyph, ""},
        {keyChar('3', MOD_ALT), A::SetGlyph, ""},
        {keyChar('4', MOD_ALT), A::SetGlyph, ""},
        {keyChar('5', MOD_ALT), A::SetGlyph, ""},
        {keyChar('6', MOD_ALT), A::SetGlyph, ""},
        {keyChar('7', MOD_ALT), A::SetGlyph, ""},
        {keyChar('8', MOD_ALT), A::SetGlyph, ""},
        {keyChar('9', MOD_ALT), A::SetGlyph, ""},
        {keyChar(',', MOD_ALT), A::PrevSet, "glyph set back / on"},
        {keyChar('.', MOD_ALT), A::NextSet, ""},
        {keyChar('g', MOD_ALT), A::GlyphPicker, "choose a glyph"},
        {keyChar('a', MOD_ALT), A::ColourPicker, "choose the colours"},
        {keyNamed(K::Up, MOD_CTRL), A::ForegroundUp, "foreground colour"},
        {keyNamed(K::Down, MOD_CTRL), A::ForegroundDown, ""},
        {keyNamed(K::Left, MOD_CTRL), A::BackgroundPrev, "background colour"},
        {keyNamed(K::Right, MOD_CTRL), A::BackgroundNext, ""},
        {keyChar('u', MOD_ALT), A::PickUp, "pick up the cell"},
        {keyChar('b', MOD_ALT), A::Select, "select a block"},
        {keyNamed(K::Up, MOD_SHIFT), A::Select, "select as you move"},
        {keyNamed(K::Down, MOD_SHIFT), A::Select, ""},
        {keyNamed(K::Left, MOD_SHIFT), A::Select, ""},
        {keyNamed(K::Right, MOD_SHIFT), A::Select, ""},
        {keyNamed(K::Home, MOD_SHIFT), A::Select, "select to a row's end"},
        {keyNamed(K::End, MOD_SHIFT), A::Select, ""},
        {keyChar('v', MOD_CTRL), A::Paste, "paste the clipboard"},
        {keyChar('v', MOD_ALT), A::Paste, ""},
        {keyChar('h', MOD_ALT), A::HalfBlock, "half-block mode"},
        {keyChar('z', MOD_CTRL), A::Undo, "undo / redo"},
        {keyChar('y', MOD_CTRL), A::Redo, ""},
        {keyChar('s', MOD_CTRL), A::Save, "save / save as"},
        {keyChar('s', MOD_ALT), A::SaveAs, ""},
        {keyChar('q', MOD_CTRL), A::Leave, "leave the editor"},
        {keyNamed(K::Escape), A::Leave, ""},
    };
    // The span takes the array's length from its type, so adding or removing an entry needs no
    // other change.
    return table;
}

// These keys work both on the canvas and in the timeline panel, and editorHelp lists them in both
// modes. Tab appears here as OpenPanel and again in timelineKeys as Close, so both entries show in
// the panel's help.
std::span<const KeyBinding<FrameAction>> frameKeys() {
    using A = FrameAction;
    static const KeyBinding<FrameAction> table[] = {
        {keyNamed(K::PageUp), A::PrevFrame, "previous / next frame"},
        {keyNamed(K::PageDown), A::NextFrame, ""},
        {keyChar('n', MOD_ALT), A::NewFrame, "blank / copied frame"},
        {keyChar('d', MOD_ALT), A::CopyFrame, ""},
        {keyChar('x', MOD_ALT), A::DeleteFrame, "delete the frame"},
        {keyNamed(K::Left, MOD_ALT), A::FrameEarlier, "frame earlier / later"},
        {keyNamed(K::Right, MOD_ALT), A::FrameLater, ""},
        {keyChar('o', MOD_ALT), A::OnionSkin, "onion skin"},
        {keyChar('f', MOD_ALT), A::Flipbook, "make a flipbook"},
        {keyChar('i', MOD_ALT), A::Values, "size, title, author"},
        {keyChar('j', MOD_ALT), A::JumpToOwner, "frame at the playhead"},
        {keyNamed(K::Tab), A::OpenPanel, "the timeline panel"},
    };
    return table;
}

// Plain letters act on the selection here without modifiers: c floats a copy, while Ctrl+C copies
// to the clipboard. The editor line's hint "block: c m f e x y, Esc" names the plain letters of
// this table. Every movement key is listed both with and without Shift, so holding Shift while
// extending keeps extending.
std::span<const KeyBinding<BlockAction>> blockKeys() {
    using A = BlockAction;
    static const KeyBinding<BlockAction> table[] = {
        {keyNamed(K::Up), A::Extend, "extend the selection"},
        {keyNamed(K::Down), A::Extend, ""},
        {keyNamed(K::Left), A::Extend, ""},
        {keyNamed(K::Right), A::Extend, ""},
        {keyNamed(K::Home), A::Extend, "extend to a row's end"},
        {keyNamed(K::End), A::Extend, ""},
        {keyNamed(K::PageUp), A::Extend, "extend to top/bottom"},
        {keyNamed(K::PageDown), A::Extend, ""},
        {keyNamed(K::Up, MOD_SHIFT), A::Extend, "as without Shift"},
        {keyNamed(K::Down, MOD_SHIFT), A::Extend, ""},
        {keyNamed(K::Left, MOD_SHIFT), A::Extend, ""},
        {keyNamed(K::Right, MOD_SHIFT), A::Extend, ""},
        {keyNamed(K::Home, MOD_SHIFT), A::Extend, ""},
        {keyNamed(K::End, MOD_SHIFT), A::Extend, ""},
        {keyChar('c', MOD_CTRL), A::Copy, "clipboard: copy / cut"},
        {keyChar('x', MOD_CTRL), A::Cut, ""},
        {keyChar('v', MOD_CTRL), A::Paste, "paste the clipboard"},
        {keyChar('c'), A::Float, "copy it, floating"},
        {keyChar('m'), A::Move, "move it"},
        {keyChar('f'), A::Fill, "fill it with the brush"},
        {keyChar('e'), A::Erase, "erase it"},
        {keyNamed(K::Delete), A::Erase, ""},
        {keyChar('x'), A::FlipLeftRight, "flip \x1D / \x12"},
        {keyChar('y'), A::FlipTopBottom, ""},
        {keyNamed(K::Escape), A::Cancel, "cancel the selection"},
    };
    return table;
}

// Only the arrows move a floating block; Enter stamps it and Escape puts it back, which per its
// help undoes a move.
std::span<const KeyBinding<FloatingAction>> floatingKeys() {
    using A = FloatingAction;
    static const KeyBinding<FloatingAction> table[] = {
        {keyNamed(K::Up), A::Move, "move the block"},
        {keyNamed(K::Down), A::Move, ""},
        {keyNamed(K::Left), A::Move, ""},
        {keyNamed(K::Right), A::Move, ""},
        {keyChar('t'), A::Transparent, "spaces clear or not"},
        {keyNamed(K::Enter), A::Stamp, "stamp it"},
        {keyNamed(K::Escape), A::PutBack, "drop (a move undoes)"},
    };
    return table;
}

// The glyph picker and the colour picker share these keys; the arrows change the choice that
// drawEditorScreen highlights and composeEditor puts the cursor on.
std::span<const KeyBinding<PickerAction>> pickerKeys() {
    using A = PickerAction;
    static const KeyBinding<PickerAction> table[] = {
        {keyNamed(K::Up), A::Move, "choose"},     {keyNamed(K::Down), A::Move, ""},
        {keyNamed(K::Left), A::Move, ""},         {keyNamed(K::Right), A::Move, ""},
        {keyNamed(K::Enter), A::Take, "take it"}, {keyNamed(K::Escape), A::Cancel, "cancel"},
    };
    return table;
}

// Both cases of y and n are listed, so Caps Lock does not change the answer; Escape leaves the
// question open to neither.
std::span<const KeyBinding<QuestionAction>> questionKeys() {
    using A = QuestionAction;
    static const KeyBinding<QuestionAction> table[] = {
        {keyChar('y'), A::Yes, "yes"},
        {keyChar('Y'), A::Yes, ""},
        {keyChar('n'), A::No, "no"},
        {keyChar('N'), A::No, ""},
        {keyNamed(K::Escape), A::Stay, "neither"},
    };
    return table;
}

// Left and Right step between fields just as Tab and Shift+Tab do, so this table has no key that
// moves within a field.
std::span<const KeyBinding<FormAction>> formKeys() {
    using A = FormAction;
    static const KeyBinding<FormAction> table[] = {
        {keyNamed(K::Enter), A::Apply, "apply the values"},        {keyNamed(K::Escape), A::Cancel, "cancel"},
        {keyNamed(K::Tab), A::NextField, "next / previous field"}, {keyNamed(K::Right), A::NextField, ""},
        {keyNamed(K::Tab, MOD_SHIFT), A::PrevField, ""},           {keyNamed(K::Left), A::PrevField, ""},
        {keyNamed(K::Backspace), A::Erase, "erase a character"},
    };
    return table;
}

// One action covers the playhead's steps of 1, 10 and 100 ticks, and one covers a cue's move of 1
// or 10; the key pressed differs, and the help phrases give the sizes: Left 1, Shift+Left 10, Page
// Up 100, and Alt with the bracket keys 10.
std::span<const KeyBinding<TimelineAction>> timelineKeys() {
    using A = TimelineAction;
    static const KeyBinding<TimelineAction> table[] = {
        {keyNamed(K::Up), A::SelectUp, "select a cue"},
        {keyNamed(K::Down), A::SelectDown, ""},
        {keyNamed(K::Enter), A::EditCue, "edit the cue"},
        {keyChar('a'), A::Add, "add a cue for the frame"},
        {keyNamed(K::Delete), A::Remove, "remove the cue"},
        {keyChar('<'), A::Earlier, "move cue (Alt: 10)"},
        {keyChar('<', MOD_ALT), A::Earlier, ""},
        {keyChar('>'), A::Later, ""},
        {keyChar('>', MOD_ALT), A::Later, ""},
        {keyChar('['), A::EndEarlier, "move end (Alt: 10)"},
        {keyChar('[', MOD_ALT), A::EndEarlier, ""},
        {keyChar(']'), A::EndLater, ""},
        {keyChar(']', MOD_ALT), A::EndLater, ""},
        {keyChar('u'), A::ListUp, "cue up / down in list"},
        {keyChar('d'), A::ListDown, ""},
        {keyChar('b'), A::ToggleBlanks, "blanks show or not"},
        {keyNamed(K::Left), A::PlayheadBack, "playhead 1 tick"},
        {keyNamed(K::Right), A::PlayheadForward, ""},
        {keyNamed(K::Left, MOD_SHIFT), A::PlayheadBack, "playhead 10 ticks"},
        {keyNamed(K::Right, MOD_SHIFT), A::PlayheadForward, ""},
        {keyNamed(K::PageUp), A::PlayheadBack, "playhead 100 ticks"},
        {keyNamed(K::PageDown), A::PlayheadForward, ""},
        {keyNamed(K::Home), A::PlayheadFirst, "playhead first / last"},
        {keyNamed(K::End), A::PlayheadLast, ""},
        {keyChar('s'), A::RangeStart, "mark the range's start at the playhead"},
        {keyChar('e'), A::RangeEnd, "mark the range's end at the playhead"},
        {keyChar('c'), A::RangeCut, "cut the range"},
        {keyChar('p'), A::Preview, "preview from the playhead"},
        {keyNamed(K::Tab), A::Close, "back to the canvas"},
        {keyNamed(K::Escape), A::Close, ""},
    };
    return table;
}

// Builds the help page of one mode from its tables, in the order the cases list them.
EditorHelp editorHelp(EditorKeyMode mode) {
    EditorHelp help;
    // Puts an empty HelpLine between two groups, never before the first. On the canvas this gives
    // the canvas lines, a blank line, then the frame lines.
    auto add = [&help](const std::vector<HelpLine>& lines) {
        if (!help.lines.empty()) help.lines.push_back({});
        help.lines.insert(help.lines.end(), lines.begin(), lines.end());
    };
    // The switch has no default, so a value outside the enum leaves the title empty and the page
    // holds only the help key's line.
    switch (mode) {
    case EditorKeyMode::Canvas:
        help.title = "Keys on the canvas (a typed key writes its glyph; any key closes this)";
        add(helpLines(canvasKeys()));
        add(helpLines(frameKeys()));
        break;
    case EditorKeyMode::Block:
        help.title = "Keys on a selection";
        add(helpLines(blockKeys()));
        break;
    case EditorKeyMode::Floating:
        help.title = "Keys of a floating block";
        add(helpLines(floatingKeys()));
        break;
    case EditorKeyMode::Picker:
        help.title = "Keys of the picker";
        add(helpLines(pickerKeys()));
        break;
    case EditorKeyMode::Question:
        help.title = "Keys of the question";
        add(helpLines(questionKeys()));
        break;
    case EditorKeyMode::Form:
        help.title = "Keys of the form (a typed key writes)";
        add(helpLines(formKeys()));
        break;
    // The timeline panel lists its own keys first, then the frame keys, which work there too.
    case EditorKeyMode::Timeline:
        help.title = "Keys in the timeline panel";
        add(helpLines(timelineKeys()));
        add(helpLines(frameKeys()));
        break;
    }
    // Added in every mode, directly after the last group with no blank line before it.
    help.lines.push_back({keyLabel(EDITOR_HELP_KEY), "this help"});
    return help;
}
