// A key press, as every mode of the program takes it: the terminal's bytes
// decoded into keys with their Shift, Alt and Ctrl flags, SGR mouse reports
// and resizes. Pure: the bytes come from a source the caller gives.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

enum class KeyCode : uint8_t {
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
    Unknown, // an escape sequence the decoder does not know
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

struct Key {
    KeyCode code = KeyCode::None;
    // Char: the character typed; for a Ctrl chord the lower-case letter
    // (Ctrl+S is 's' with MOD_CTRL); U+FFFD for a byte that starts no
    // character in the locale's encoding.
    char32_t ch = 0;
    // Char: the CP437 byte of the character's glyph, or -1 when it has none
    // (and for Ctrl chords).
    int glyph = -1;
    uint8_t mods = 0; // MOD_SHIFT | MOD_ALT | MOD_CTRL
    MouseReport mouse{};
    // Char without Ctrl: the bytes typed, in the locale's encoding (one
    // stray byte for U+FFFD); empty otherwise.
    std::string text;
    // Char from the keypad in its application mode: the character it bears.
    bool keypad = false;

    bool is(KeyCode c, uint8_t m = 0) const { return code == c && mods == m; }
    // A character with exactly the flags `m`.
    bool isChar(char32_t c, uint8_t m = 0) const { return code == KeyCode::Char && ch == c && mods == m; }
    // The single byte a plain key stands for in a terminal's line editing
    // (Backspace 127, Ctrl+U 21, ...), or -1.
    int controlByte() const;
};

// What a source gives besides bytes 0-255: nothing in time, and a resize.
inline constexpr int KEY_NO_INPUT = -1;
inline constexpr int KEY_INPUT_RESIZE = 0632; // curses' KEY_RESIZE (checked in the driver)

// Decodes key presses from a source of bytes.
class KeyDecoder {
  public:
    // `source(timeoutMs)` gives the next byte (0-255), KEY_INPUT_RESIZE, or
    // KEY_NO_INPUT, waiting at most `timeoutMs` ms (forever when negative).
    // `escapeDelayMs` is how long an ESC waits for the rest of a sequence
    // before it counts as the Escape key.
    KeyDecoder(std::function<int(int timeoutMs)> source, int escapeDelayMs)
        : source_(std::move(source)), escapeDelayMs_(escapeDelayMs) {}

    // The next key press, waiting at most `timeoutMs` for its first byte;
    // code None when nothing came.
    Key read(int timeoutMs);
    // Drops input read ahead but not yet decoded.
    void clearPending() { pending_.clear(); }
    // Whether input read ahead waits to be decoded.
    bool hasPending() const { return !pending_.empty(); }

  private:
    int next(int timeoutMs);
    Key plain(int first);
    Key character(int lead);
    Key escape();
    Key controlSequence(int introducer);

    std::function<int(int)> source_;
    int escapeDelayMs_;
    std::deque<int> pending_;
};
