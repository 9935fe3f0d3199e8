// From the key codes curses returns to the keys a person pressed: the UTF-8
// bytes of a typed character become one key, an ESC followed at once by more
// input is an Alt chord (or an escape sequence the terminal description does
// not know), and the key codes curses assigns at run time to terminfo's
// extended key names are keys the viewer does not know.
#pragma once
#include <deque>
#include <functional>
#include <string>

// Key code returned when no key is waiting.
inline constexpr int NO_KEY = -1;
// A key press that is no command and shows no code: an Alt chord, a key code
// curses assigned at run time, a typed character without a CP437 glyph.
inline constexpr int IGNORED_KEY = -2;
// The largest key code curses has built in (its KEY_MAX); codes above it are
// assigned at run time, apart from the keypad codes we define ourselves.
inline constexpr int LAST_BUILTIN_KEY = 0777;

// One key press.
struct TypedKey {
    // NO_KEY; IGNORED_KEY; a byte: ASCII 0-127, the CP437 byte (128-255) of a
    // typed character, or a byte of 128 or more that starts no valid character
    // in the locale's encoding; or a curses key code above 255.
    int code = NO_KEY;
    // The typed character's own bytes in the locale's encoding (one byte for
    // ASCII); empty for function keys, chords and stray bytes.
    std::string text;
};

// Assembles keys from a source of curses key codes.
class KeyReader {
  public:
    // `source(wait)` gives the next curses key code; with `wait` false it
    // returns NO_KEY at once when nothing is ready.
    explicit KeyReader(std::function<int(bool wait)> source) : source_(std::move(source)) {}

    // Reads one key press: waits for its first code when `wait`, and takes
    // the rest of the key only from what is ready at once. NO_KEY when nothing
    // came (or the wait was interrupted).
    TypedKey read(bool wait);
    // Drops codes read ahead but not yet returned.
    void clearPending() { pending_.clear(); }
    // Whether codes read ahead wait to be returned.
    bool hasPending() const { return !pending_.empty(); }

  private:
    // The next code: one read ahead first, then the source.
    int next(bool wait);
    // One key without the Alt-chord rule: a byte, a whole character or a code.
    TypedKey readPlain(bool wait);
    // Completes the character whose first byte `lead` (128 or more) is.
    TypedKey readCharacter(int lead);
    // Consumes the rest of a CSI escape sequence that is ready at once.
    void skipControlSequence();

    std::function<int(bool)> source_;
    std::deque<int> pending_;
};
