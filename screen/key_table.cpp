/*
 * Turns table keys into the labels and grouped help lines that help panels show. keyLabel writes
 * the flag prefixes and then a character or named-key label. helpLines walks the keys in table
 * order and opens a new line at each key that has its own help text. Within a line it folds runs
 * of consecutive keys into a range and joins flagged named keys with a slash.
 */
#include "screen/key_table.h"

namespace {

std::string namedLabel(KeyCode code) {
    switch (code) {
    case KeyCode::Up: return "\x18";
    case KeyCode::Down: return "\x19";
    case KeyCode::Right: return "\x1A";
    case KeyCode::Left: return "\x1B";
    case KeyCode::Home: return "Home";
    case KeyCode::End: return "End";
    case KeyCode::PageUp: return "PgUp";
    case KeyCode::PageDown: return "PgDn";
    case KeyCode::Insert: return "Ins";
    case KeyCode::Delete: return "Del";
    case KeyCode::Backspace: return "Bksp";
    case KeyCode::Tab: return "Tab";
    case KeyCode::Enter: return "Enter";
    case KeyCode::Escape: return "ESC";
    default: break;
    }
    // Function keys get their number from their enum offset: F10 is F1 plus 9, giving "F10".
    if (code >= KeyCode::F1 && code <= KeyCode::F12)
        return "F" + std::to_string(int(code) - int(KeyCode::F1) + 1);
    return "?";
}

// A character key as a label: letters of chords in capitals.
std::string charLabel(const KeySpec& key) {
    if (key.ch == ' ') return "Space";
    char32_t c = key.ch;
    // Letters are capitalised only in chords, so plain 'a' stays "a" but Ctrl+'a' reads "Ctrl+A";
    // non-ASCII shows "?".
    if (key.mods && c >= 'a' && c <= 'z') c -= 0x20;
    return c < 0x80 ? std::string(1, char(c)) : "?";
}

bool isFunctionKey(KeyCode code) { return code >= KeyCode::F1 && code <= KeyCode::F12; }

// Whether `b` is the character or function key after `a`, with the same flags.
bool follows(const KeySpec& a, const KeySpec& b) {
    if (a.mods != b.mods) return false;
    if (a.code == KeyCode::Char && b.code == KeyCode::Char) return b.ch == a.ch + 1;
    return isFunctionKey(a.code) && isFunctionKey(b.code) && int(b.code) == int(a.code) + 1;
}

} // namespace

std::string keyLabel(const KeySpec& key) {
    std::string label;
    if (key.mods & MOD_CTRL) label += "Ctrl+";
    if (key.mods & MOD_ALT) label += "Alt+";
    if (key.mods & MOD_SHIFT) label += "Shift+";
    return label + (key.code == KeyCode::Char ? charLabel(key) : namedLabel(key.code));
}

std::vector<HelpLine> helpLines(std::span<const KeySpec> keys, std::span<const char* const> helps) {
    std::vector<HelpLine> lines;
    const KeySpec* lastShown = nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        // The first key always opens a line, with empty help if its own help is empty or null.
        if (lines.empty() || (helps[i] && *helps[i])) {
            lines.push_back({"", helps[i] ? helps[i] : ""});
            lastShown = nullptr;
        }
        std::string& shown = lines.back().keys;
        // A run of three or more consecutive characters or function keys: "0-9", "F1-F10".
        size_t last = i;
        // A run stops before any key with its own help, so it never crosses lines. Keys '0' to '9'
        // with helps only on '0' give last = i + 9 and "0-9".
        while (last + 1 < keys.size() && !(helps[last + 1] && *helps[last + 1]) &&
               follows(keys[last], keys[last + 1]))
            ++last;
        if (last >= i + 2) {
            const KeySpec& end = keys[last];
            if (!shown.empty()) shown += ' ';
            shown +=
                keyLabel(keys[i]) + "-" + (end.code == KeyCode::Char ? charLabel(end) : namedLabel(end.code));
            lastShown = &keys[last];
            i = last;
            continue;
        }
        // Named keys with the same flags share them: "Shift+Home/End", "Ctrl+\x18/\x19".
        const KeySpec& key = keys[i];
        // Only named keys with flags share a prefix, so unflagged ones such as PgUp and PgDn stay
        // separate labels.
        if (lastShown && key.mods && lastShown->mods == key.mods && key.code != KeyCode::Char &&
            lastShown->code != KeyCode::Char) {
            shown += "/" + namedLabel(key.code);
        } else {
            if (!shown.empty()) shown += ' ';
            shown += keyLabel(key);
        }
        lastShown = &key;
    }
    return lines;
}
