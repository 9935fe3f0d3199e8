#include "screen/key.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "screen/cp437.h"

namespace {

constexpr int ESC = 27;

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 (Meta 8 counts as Alt).
uint8_t modsOf(int param) {
    if (param < 2) return 0;
    int bits = param - 1;
    uint8_t m = 0;
    if (bits & 1) m |= MOD_SHIFT;
    if (bits & (2 | 8)) m |= MOD_ALT;
    if (bits & 4) m |= MOD_CTRL;
    return m;
}

Key named(KeyCode code, uint8_t mods = 0) {
    Key k;
    k.code = code;
    k.mods = mods;
    return k;
}

// The key of a final letter: CSI A-D, H, F, and SS3 P-S (F1-F4).
KeyCode letterKey(int c) {
    switch (c) {
    case 'A': return KeyCode::Up;
    case 'B': return KeyCode::Down;
    case 'C': return KeyCode::Right;
    case 'D': return KeyCode::Left;
    case 'H': return KeyCode::Home;
    case 'F': return KeyCode::End;
    case 'P': return KeyCode::F1;
    case 'Q': return KeyCode::F2;
    case 'R': return KeyCode::F3;
    case 'S': return KeyCode::F4;
    case 'Z': return KeyCode::Tab; // back-tab: Shift added by the caller
    default: return KeyCode::Unknown;
    }
}

// The key of CSI n ~ (VT220 and xterm numbering).
KeyCode tildeKey(int n) {
    switch (n) {
    case 1:
    case 7: return KeyCode::Home;
    case 2: return KeyCode::Insert;
    case 3: return KeyCode::Delete;
    case 4:
    case 8: return KeyCode::End;
    case 5: return KeyCode::PageUp;
    case 6: return KeyCode::PageDown;
    case 11: return KeyCode::F1;
    case 12: return KeyCode::F2;
    case 13: return KeyCode::F3;
    case 14: return KeyCode::F4;
    case 15: return KeyCode::F5;
    case 17: return KeyCode::F6;
    case 18: return KeyCode::F7;
    case 19: return KeyCode::F8;
    case 20: return KeyCode::F9;
    case 21: return KeyCode::F10;
    case 23: return KeyCode::F11;
    case 24: return KeyCode::F12;
    default: return KeyCode::Unknown;
    }
}

// The character a keypad key bears, from the final byte of its SS3
// sequence in the keypad's application mode (ESC O p is keypad 0); 0 for none.
char keypadCharacter(int final) {
    if (final >= 'p' && final <= 'y') return char('0' + final - 'p');
    switch (final) {
    case 'n': return '.';
    case 'k': return '+';
    case 'm': return '-';
    case 'j': return '*';
    case 'o': return '/';
    case 'X': return '=';
    case 'l': return ',';
    default: return 0;
    }
}

// Reads the rest of the character whose first byte is `lead` (128 or more)
// with `next()`, which gives the next input or a negative value when none
// is ready. Input that cannot continue the character goes back on the front
// of `pending`. True with the character in `wc` and its bytes in `bytes`;
// false when the bytes form no valid character, and then every byte after
// `lead` goes back on `pending` to be read again as keys of their own.
template <class Next>
bool readTypedCharacter(int lead, Next next, std::deque<int>& pending, std::string& bytes, wchar_t& wc) {
    bytes.assign(1, char(lead));
    std::mbstate_t state{};
    size_t result = std::mbrtowc(&wc, bytes.data(), 1, &state);
    while (result == size_t(-2)) {
        int more = next();
        if (more < 0x80 || more > 0xFF) {
            if (more >= 0) pending.push_front(more);
            break;
        }
        bytes += char(more);
        result = std::mbrtowc(&wc, &bytes.back(), 1, &state);
    }
    if (result != size_t(-1) && result != size_t(-2)) return true;
    for (size_t i = bytes.size() - 1; i >= 1; --i) pending.push_front(uint8_t(bytes[i]));
    return false;
}

} // namespace

int Key::controlByte() const {
    switch (code) {
    case KeyCode::Backspace: return 127;
    case KeyCode::Tab: return 9;
    case KeyCode::Enter: return 13;
    case KeyCode::Escape: return 27;
    case KeyCode::Char: break;
    default: return -1;
    }
    if (mods != MOD_CTRL) return -1;
    if (ch == ' ') return 0;
    if (ch >= 'a' && ch <= 'z') return int(ch - 0x60);
    if (ch >= '[' && ch <= '_') return int(ch - 0x40);
    return -1;
}

int KeyDecoder::next(int timeoutMs) {
    if (pending_.empty()) return source_(timeoutMs);
    int c = pending_.front();
    pending_.pop_front();
    return c;
}

Key KeyDecoder::read(int timeoutMs) {
    int c = next(timeoutMs);
    if (c < 0) return {};
    if (c == ESC) return escape();
    return plain(c);
}

Key KeyDecoder::plain(int c) {
    if (c == KEY_INPUT_RESIZE) return named(KeyCode::Resize);
    if (c > 0xFF) return named(KeyCode::Unknown);
    switch (c) {
    case 9: return named(KeyCode::Tab);
    case 10:
    case 13: return named(KeyCode::Enter);
    case 8:
    case 127: return named(KeyCode::Backspace);
    case ESC: return named(KeyCode::Escape);
    default: break;
    }
    if (c >= 0x80) return character(c);
    Key k;
    k.code = KeyCode::Char;
    if (c == 0) {
        k.ch = ' ';
        k.mods = MOD_CTRL;
    } else if (c < 0x20) {
        // Ctrl+A-Z arrive as 1-26, Ctrl+\ ] ^ _ as 28-31.
        k.ch = char32_t(c + 0x60);
        if (c > 26) k.ch = char32_t(c + 0x40);
        k.mods = MOD_CTRL;
    } else {
        k.ch = char32_t(c);
        k.glyph = c;
        k.text.assign(1, char(c));
    }
    return k;
}

Key KeyDecoder::character(int lead) {
    std::string bytes;
    wchar_t wc = 0;
    Key k;
    k.code = KeyCode::Char;
    if (!readTypedCharacter(
            lead, [this] { return next(escapeDelayMs_); }, pending_, bytes, wc)) {
        k.ch = 0xFFFD;
        k.text.assign(1, char(lead));
        return k;
    }
    k.ch = char32_t(wc);
    k.text = bytes;
    int b = cp437FromUnicode(k.ch);
    // Glyphs of the control bytes (such as "←") are typed as those bytes.
    k.glyph = b >= 0 ? b : -1;
    return k;
}

Key KeyDecoder::escape() {
    // An ESC with nothing behind it within the escape delay is the ESC key.
    int c = next(escapeDelayMs_);
    if (c < 0) return named(KeyCode::Escape);
    // A resize is no key: one that comes at once after ESC leaves it the ESC key.
    if (c == KEY_INPUT_RESIZE) {
        pending_.push_front(c);
        return named(KeyCode::Escape);
    }
    if (c == '[' || c == 'O') return controlSequence(c);
    if (c == ESC) {
        // ESC ESC [ ... is an Alt chord on a key sent as a sequence.
        Key k = escape();
        if (k.code == KeyCode::Escape && k.mods == 0) return named(KeyCode::Escape, MOD_ALT);
        k.mods |= MOD_ALT;
        k.text.clear();
        return k;
    }
    Key k = plain(c);
    k.mods |= MOD_ALT;
    k.text.clear();
    return k;
}

Key KeyDecoder::controlSequence(int introducer) {
    // Parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, one final 0x40-0x7E.
    std::string params;
    bool linuxF = false; // the Linux console's F1-F5: ESC [ [ A-E
    int final = -1;
    for (;;) {
        int c = next(escapeDelayMs_);
        if (c < 0) break;
        if (c >= 0x20 && c <= 0x3F && params.size() < 32 && !linuxF) {
            params += char(c);
            continue;
        }
        if (c == '[' && introducer == '[' && params.empty() && !linuxF) {
            linuxF = true;
            continue;
        }
        if (c >= 0x40 && c <= 0x7E)
            final = c;
        else if (c > 0x3F || c < 0x20)
            pending_.push_front(c);
        break;
    }
    if (final < 0) {
        // An ESC [ or ESC O with nothing after it: Alt+[ or Alt+O.
        if (params.empty() && !linuxF) {
            Key k = plain(introducer);
            k.mods |= MOD_ALT;
            k.text.clear();
            return k;
        }
        return named(KeyCode::Unknown);
    }
    // Parameters as numbers (a missing one is 0).
    int values[4] = {0, 0, 0, 0};
    int count = 0;
    bool mouse = !params.empty() && params[0] == '<';
    for (size_t i = mouse ? 1 : 0; i < params.size() && !linuxF; ++i) {
        char p = params[i];
        if (p >= '0' && p <= '9') {
            if (count == 0) count = 1;
            // Saturates: no key or report has a number this large.
            values[count - 1] = std::min(values[count - 1] * 10 + (p - '0'), 100000);
        } else if (p == ';') {
            if (count == 0) count = 1;
            if (count == 4) return named(KeyCode::Unknown);
            ++count;
        } else {
            return named(KeyCode::Unknown);
        }
    }
    if (linuxF) {
        // The Linux console's F1-F5: ESC [ [ A-E.
        if (final >= 'A' && final <= 'E') return named(KeyCode(int(KeyCode::F1) + final - 'A'));
        return named(KeyCode::Unknown);
    }
    if (mouse) {
        if (count != 3 || (final != 'M' && final != 'm') || values[0] > 255) return named(KeyCode::Unknown);
        int b = values[0];
        Key k = named(KeyCode::Mouse);
        k.mods = uint8_t(((b & 4) ? MOD_SHIFT : 0) | ((b & 8) ? MOD_ALT : 0) | ((b & 16) ? MOD_CTRL : 0));
        bool motion = b & 32;
        k.mouse.button = (b & 64) ? 64 + (b & 3) : (b & 3);
        k.mouse.row = values[2] - 1;
        k.mouse.col = values[1] - 1;
        if (final == 'm')
            k.mouse.action = MouseAction::Release;
        else if (motion)
            k.mouse.action = (b & 3) == 3 ? MouseAction::Move : MouseAction::Drag;
        else
            k.mouse.action = MouseAction::Press;
        return k;
    }
    if (introducer == 'O') {
        if (char bears = keypadCharacter(final); bears && count == 0) {
            if (bears == '\n') return named(KeyCode::Enter);
            Key k = plain(bears);
            k.keypad = true;
            return k;
        }
        if (final == 'M' && count == 0) return named(KeyCode::Enter); // keypad Enter
        return named(letterKey(final), modsOf(values[count ? count - 1 : 0]));
    }
    if (final == '~') {
        Key k = named(tildeKey(values[0]), modsOf(count >= 2 ? values[1] : 0));
        return k;
    }
    Key k = named(letterKey(final), modsOf(count >= 2 ? values[1] : 0));
    if (final == 'Z') k.mods |= MOD_SHIFT;
    return k;
}
