// The editor's input: the terminal's bytes (or curses key codes) decoded into
// keys with their Shift, Alt and Ctrl flags, and SGR mouse reports. Pure: the
// bytes come from a source the caller gives.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

enum class EditorKeyCode : uint8_t {
    None, // nothing arrived in time
    Char, // a typed character, or a Ctrl or Alt chord on one
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Backspace,
    Tab,
    Enter,
    Escape,
    F1, // F1 to F12 are consecutive
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse,
    Resize,
    Unknown, // an escape sequence or key code the decoder does not know
};

inline constexpr uint8_t MOD_SHIFT = 1;
inline constexpr uint8_t MOD_ALT = 2;
inline constexpr uint8_t MOD_CTRL = 4;

enum class MouseAction : uint8_t { Press, Drag, Release, Move };

// One SGR mouse report.
struct MouseReport {
    // 0 left, 1 middle, 2 right; 3 none held (a motion report); 64 and 65
    // wheel up and down.
    int button = 0;
    MouseAction action = MouseAction::Press;
    int row = 0, col = 0; // terminal cell, from 0 (the report counts from 1)
};

struct EditorKey {
    EditorKeyCode code = EditorKeyCode::None;
    // Char: the character typed; for a Ctrl chord the lower-case letter
    // (Ctrl+S is 's' with MOD_CTRL).
    char32_t ch = 0;
    // Char: the CP437 byte of the character's glyph, or -1 when it has none
    // (and for Ctrl chords).
    int glyph = -1;
    uint8_t mods = 0; // MOD_SHIFT | MOD_ALT | MOD_CTRL
    MouseReport mouse{};

    bool is(EditorKeyCode c, uint8_t m = 0) const { return code == c && mods == m; }
    // A character with exactly the flags `m`.
    bool isChar(char32_t c, uint8_t m = 0) const {
        return code == EditorKeyCode::Char && ch == c && mods == m;
    }
};

// Codes a source gives besides bytes 0-255.
inline constexpr int EDITOR_NO_INPUT = -1;

// Decodes key presses from a source of bytes and curses key codes.
class EditorKeyDecoder {
  public:
    // `source(timeoutMs)` gives the next byte (0-255) or curses key code
    // (above 255), waiting at most `timeoutMs` ms (forever when negative),
    // or EDITOR_NO_INPUT. `escapeDelayMs` is how long an ESC waits for the
    // rest of a sequence before it counts as the Escape key.
    EditorKeyDecoder(std::function<int(int timeoutMs)> source, int escapeDelayMs)
        : source_(std::move(source)), escapeDelayMs_(escapeDelayMs) {}

    // The next key press, waiting at most `timeoutMs` for its first byte;
    // code None when nothing came.
    EditorKey read(int timeoutMs);

  private:
    int next(int timeoutMs);
    EditorKey plain(int first);
    EditorKey character(int lead);
    EditorKey escape();
    EditorKey controlSequence(int introducer);

    std::function<int(int)> source_;
    int escapeDelayMs_;
    std::deque<int> pending_;
};

// The key a curses key code stands for (KEY_F(1), KEY_IC, KEY_SLEFT ...);
// Unknown for a code it does not know.
EditorKey editorKeyForCursesCode(int code);
