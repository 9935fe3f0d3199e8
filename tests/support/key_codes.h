// Keys as small numbers for scripted tests: a byte stands for the key the
// terminal sends it as (27 is ESC, 'q' is q), and KEY_CODE_* for a named key.
#pragma once
#include <string>

#include "screen/key.h"

inline constexpr int NAMED_KEY_BASE = 0x1000;
inline constexpr int keyCode(KeyCode code, uint8_t mods = 0) {
    return NAMED_KEY_BASE + int(code) + (mods << 8);
}
inline constexpr int KEY_CODE_LEFT = keyCode(KeyCode::Left);
inline constexpr int KEY_CODE_RIGHT = keyCode(KeyCode::Right);
inline constexpr int KEY_CODE_UP = keyCode(KeyCode::Up);
inline constexpr int KEY_CODE_DOWN = keyCode(KeyCode::Down);
inline constexpr int KEY_CODE_HOME = keyCode(KeyCode::Home);
inline constexpr int KEY_CODE_END = keyCode(KeyCode::End);
inline constexpr int KEY_CODE_PAGE_UP = keyCode(KeyCode::PageUp);
inline constexpr int KEY_CODE_PAGE_DOWN = keyCode(KeyCode::PageDown);
inline constexpr int KEY_CODE_SHIFT_LEFT = keyCode(KeyCode::Left, MOD_SHIFT);
inline constexpr int KEY_CODE_SHIFT_RIGHT = keyCode(KeyCode::Right, MOD_SHIFT);
inline constexpr int KEY_CODE_RESIZE = keyCode(KeyCode::Resize);

// The key a test's number stands for; code None for a negative number, and
// Unknown for one above a byte that is no KEY_CODE_*.
inline Key keyFromCode(int code) {
    if (code < 0) return {};
    if (code > 0xFF && code < NAMED_KEY_BASE) code = keyCode(KeyCode::Unknown);
    if (code >= NAMED_KEY_BASE) {
        Key k;
        k.code = KeyCode((code - NAMED_KEY_BASE) & 0xFF);
        k.mods = uint8_t((code - NAMED_KEY_BASE) >> 8);
        return k;
    }
    std::string bytes(1, char(code));
    size_t pos = 0;
    KeyDecoder decoder([&](int) { return pos < bytes.size() ? int(uint8_t(bytes[pos++])) : KEY_NO_INPUT; },
                       0);
    return decoder.read(0);
}

// The number of a key made by keyFromCode.
inline int codeOfKey(const Key& key) {
    if (key.code == KeyCode::None) return -1;
    if (key.code == KeyCode::Escape && key.mods == 0) return 27;
    if (key.code == KeyCode::Enter && key.mods == 0) return '\n';
    if (key.code == KeyCode::Char && key.mods == 0 && key.text.size() == 1) return uint8_t(key.text[0]);
    return keyCode(key.code, key.mods);
}

// A key in a few letters, for test expectations: "C-s", "A-1", "S-Up", "F5",
// "U+233=130" (a character and its glyph), "mouse 0 press 4,9", "resize".
inline std::string keyName(const Key& k) {
    static const char* const NAMES[] = {"none", "char", "Up",  "Down", "Left",  "Right",  "Home",   "End",
                                        "PgUp", "PgDn", "Ins", "Del",  "BS",    "Tab",    "Enter",  "Esc",
                                        "F1",   "F2",   "F3",  "F4",   "F5",    "F6",     "F7",     "F8",
                                        "F9",   "F10",  "F11", "F12",  "mouse", "resize", "unknown"};
    std::string s;
    if (k.mods & MOD_CTRL) s += "C-";
    if (k.mods & MOD_ALT) s += "A-";
    if (k.mods & MOD_SHIFT) s += "S-";
    if (k.code == KeyCode::Char) {
        if (k.keypad) s += "KP";
        s += k.ch < 0x80 ? std::string(1, char(k.ch)) : "U+" + std::to_string(unsigned(k.ch));
        if (k.glyph >= 0x80 || (k.glyph >= 0 && k.glyph != int(k.ch))) s += "=" + std::to_string(k.glyph);
        if (k.glyph < 0 && !(k.mods & MOD_CTRL)) s += "=none";
        return s;
    }
    s += NAMES[int(k.code)];
    if (k.code == KeyCode::Mouse) {
        static const char* const ACTIONS[] = {"press", "drag", "release", "move"};
        s += " " + std::to_string(k.mouse.button) + " " + ACTIONS[int(k.mouse.action)] + " " +
             std::to_string(k.mouse.row) + "," + std::to_string(k.mouse.col);
    }
    return s;
}
