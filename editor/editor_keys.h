// The editor's keys, one table for each of its modes: what each key does
// and its help. The controller dispatches through these tables, and the
// editor's help (Alt+?) lists the current mode's from them.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "screen/key_table.h"

// The canvas: drawing, colours, glyphs, files.
enum class CanvasAction {
    Move,         // arrows
    Select,       // Shift+arrows, Shift+Home/End, Alt+B: start a selection
    RowStart,     // Home
    RowEnd,       // End
    Newline,      // Enter
    ToggleInsert, // Insert
    Backspace,
    Delete,
    SetGlyph,     // F1-F10, Alt+1 ... Alt+0
    PrevSet,      // Alt+,
    NextSet,      // Alt+.
    GlyphPicker,  // Alt+G
    ColourPicker, // Alt+A
    ForegroundUp, // Ctrl+Up
    ForegroundDown,
    BackgroundNext, // Ctrl+Right
    BackgroundPrev,
    PickUp,    // Alt+U
    Paste,     // Ctrl+V, Alt+V: float the clipboard at the cursor
    HalfBlock, // Alt+H
    Undo,
    Redo,
    Save,
    SaveAs,
    Leave, // Ctrl+Q, Escape
};
std::span<const KeyBinding<CanvasAction>> canvasKeys();

// Frames and the timeline, on the canvas and in the timeline panel.
enum class FrameAction {
    PrevFrame, // Page Up
    NextFrame,
    NewFrame,  // Alt+N
    CopyFrame, // Alt+D
    DeleteFrame,
    FrameEarlier, // Alt+Left
    FrameLater,
    OnionSkin,
    Flipbook,
    Values,
    JumpToOwner,
    OpenPanel, // Tab
};
std::span<const KeyBinding<FrameAction>> frameKeys();

// A selection.
enum class BlockAction {
    Extend, // arrows, Home, End, Page Up, Page Down, with or without Shift
    Float,  // c: copy it into a floating block
    Copy,   // Ctrl+C: to the clipboard
    Cut,    // Ctrl+X
    Paste,  // Ctrl+V
    Move,   // m
    Fill,
    Erase,
    FlipLeftRight,
    FlipTopBottom,
    Cancel,
};
std::span<const KeyBinding<BlockAction>> blockKeys();

// A floating block.
enum class FloatingAction { Move, Transparent, Stamp, PutBack };
std::span<const KeyBinding<FloatingAction>> floatingKeys();

// The glyph and colour pickers.
enum class PickerAction { Move, Take, Cancel };
std::span<const KeyBinding<PickerAction>> pickerKeys();

// A question: "Save changes to NAME? (y/n, Esc stays)" and the like.
enum class QuestionAction { Yes, No, Stay };
std::span<const KeyBinding<QuestionAction>> questionKeys();

// The forms: a cue's values, the flipbook's ticks, the movie's values.
enum class FormAction { Apply, Cancel, NextField, PrevField, Erase };
std::span<const KeyBinding<FormAction>> formKeys();

// The timeline panel.
enum class TimelineAction {
    SelectUp,
    SelectDown,
    EditCue, // Enter
    Add,
    Remove,
    Earlier, // <, Alt+<: the cue 1 or 10 ticks
    Later,
    EndEarlier, // [, Alt+[
    EndLater,
    ListUp,
    ListDown,
    ToggleBlanks,
    PlayheadBack, // Left 1, Shift+Left 10, Page Up 100 ticks
    PlayheadForward,
    PlayheadFirst,
    PlayheadLast,
    RangeStart, // s, e, c: the range to cut
    RangeEnd,
    RangeCut,
    Preview, // p
    Close,   // Tab, Escape
};
std::span<const KeyBinding<TimelineAction>> timelineKeys();

// The key that shows the help of the current mode, in every mode.
inline constexpr KeySpec EDITOR_HELP_KEY = keyChar('?', MOD_ALT);

// The editor's modes, as the help names them.
enum class EditorKeyMode { Canvas, Block, Floating, Picker, Question, Form, Timeline };

// The help of `mode`: its heading and lines, and those of the frame keys
// where they work too (the canvas and the timeline panel), then the help key.
struct EditorHelp {
    std::string title;
    std::vector<HelpLine> lines;
};
EditorHelp editorHelp(EditorKeyMode mode);
