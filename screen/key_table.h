// Key tables: for each mode, the keys it takes, the action of each and a
// short help text. Dispatch looks a key up in its mode's table, and the help
// panels list the same rows, so the two cannot drift apart.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "screen/key.h"

// One key as a table names it: a named key, or a character, with its flags.
struct KeySpec {
    KeyCode code = KeyCode::None;
    char32_t ch = 0; // KeyCode::Char: the character (lower case for Ctrl chords)
    uint8_t mods = 0;

    // Whether `key` is this key (a keypad key counts as the character it bears).
    bool matches(const Key& key) const {
        return key.code == code && key.mods == mods && (code != KeyCode::Char || key.ch == ch);
    }
    bool operator==(const KeySpec&) const = default;
};

constexpr KeySpec keyChar(char32_t c, uint8_t mods = 0) { return {KeyCode::Char, c, mods}; }
constexpr KeySpec keyNamed(KeyCode code, uint8_t mods = 0) { return {code, 0, mods}; }

// One row of a mode's table. A row whose help is empty is listed on the line
// of the row above it, whose help then speaks for both ("next / previous").
template <class Action> struct KeyBinding {
    KeySpec key;
    Action action;
    const char* help;
};

// The row of `table` for `key`, or null.
template <class Action>
const KeyBinding<Action>* findBinding(std::span<const KeyBinding<Action>> table, const Key& key) {
    for (const KeyBinding<Action>& row : table)
        if (row.key.matches(key)) return &row;
    return nullptr;
}

// A key as help texts name it, in CP437: "Ctrl+C", "Alt+G", "Shift+Home",
// "PgUp", "F1", "ESC", "Space", and arrows as the glyphs 0x18-0x1B.
std::string keyLabel(const KeySpec& key);

// One line of a help listing: the keys (their labels, a run of three or more
// consecutive characters or function keys shown as "0-9", "F1-F10", named
// keys with the same flags as "Shift+Home/End") and what they do.
struct HelpLine {
    std::string keys;
    std::string help;
};

// The lines of a help listing for `keys` in table order, a key with an
// empty help joining the line above.
std::vector<HelpLine> helpLines(std::span<const KeySpec> keys, std::span<const char* const> helps);

// The help lines of a whole table.
template <class Action> std::vector<HelpLine> helpLines(std::span<const KeyBinding<Action>> table) {
    std::vector<KeySpec> keys;
    std::vector<const char*> helps;
    for (const KeyBinding<Action>& row : table) {
        keys.push_back(row.key);
        helps.push_back(row.help);
    }
    return helpLines(keys, helps);
}
