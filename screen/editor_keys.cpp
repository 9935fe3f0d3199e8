/*
 * Turns a stream of terminal bytes and curses key codes into EditorKey values. read takes one unit
 * from next, which drains the pending_ deque before asking the source. Codes above 0xFF go to
 * editorKeyForCursesCode, an ESC goes to escape, and anything else goes to plain, which hands
 * bytes from 0x80 up to character. escape waits escapeDelayMs_ for a following byte and passes CSI
 * and SS3 sequences to controlSequence. controlSequence parses parameters, the Linux console F-key
 * form and SGR mouse reports. Bytes read ahead but not used are pushed back onto pending_, so the
 * next read sees them first.
 */
#include "screen/editor_keys.h"

#include <algorithm>
#include <string>

#include "screen/cp437.h"
#include "screen/typed_character.h"

namespace {

constexpr int ESC = 27;

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 (Meta 8 counts as Alt).
uint8_t modsOf(int param) {
    // A parameter of 0 or 1 means no modifier. Example: 5 gives bits 4, which is Ctrl; 3 gives
    // bits 2, which is Alt; 9 gives bits 8, which is also Alt.
    if (param < 2) return 0;
    int bits = param - 1;
    uint8_t m = 0;
    if (bits & 1) m |= MOD_SHIFT;
    if (bits & (2 | 8)) m |= MOD_ALT;
    if (bits & 4) m |= MOD_CTRL;
    return m;
}

// Builds a key with only code and mods set; ch stays 0 and glyph stays -1.
EditorKey named(EditorKeyCode code, uint8_t mods = 0) {
    EditorKey k;
    k.code = code;
    k.mods = mods;
    return k;
}

// The key of a final letter: CSI A-D, H, F, and SS3 P-S (F1-F4).
EditorKeyCode letterKey(int c) {
    switch (c) {
    case 'A': return EditorKeyCode::Up;
    case 'B': return EditorKeyCode::Down;
    case 'C': return EditorKeyCode::Right;
    case 'D': return EditorKeyCode::Left;
    case 'H': return EditorKeyCode::Home;
    case 'F': return EditorKeyCode::End;
    case 'P': return EditorKeyCode::F1;
    case 'Q': return EditorKeyCode::F2;
    case 'R': return EditorKeyCode::F3;
    case 'S': return EditorKeyCode::F4;
    case 'Z': return EditorKeyCode::Tab; // back-tab: Shift added by the caller
    default: return EditorKeyCode::Unknown;
    }
}

// The key of CSI n ~ (VT220 and xterm numbering).
EditorKeyCode tildeKey(int n) {
    switch (n) {
    case 1:
    // 1 and 7 both mean Home, and 4 and 8 both mean End. The unlisted numbers 16 and 22 come back
    // Unknown.
    case 7: return EditorKeyCode::Home;
    case 2: return EditorKeyCode::Insert;
    case 3: return EditorKeyCode::Delete;
    case 4:
    case 8: return EditorKeyCode::End;
    case 5: return EditorKeyCode::PageUp;
    case 6: return EditorKeyCode::PageDown;
    case 11: return EditorKeyCode::F1;
    case 12: return EditorKeyCode::F2;
    case 13: return EditorKeyCode::F3;
    case 14: return EditorKeyCode::F4;
    case 15: return EditorKeyCode::F5;
    case 17: return EditorKeyCode::F6;
    case 18: return EditorKeyCode::F7;
    case 19: return EditorKeyCode::F8;
    case 20: return EditorKeyCode::F9;
    case 21: return EditorKeyCode::F10;
    case 23: return EditorKeyCode::F11;
    case 24: return EditorKeyCode::F12;
    default: return EditorKeyCode::Unknown;
    }
}

} // namespace

int EditorKeyDecoder::next(int timeoutMs) {
    // Bytes that controlSequence pushed back, or that readTypedCharacter was given through
    // pending_, come out first and in order, without waiting on the source.
    if (pending_.empty()) return source_(timeoutMs);
    int c = pending_.front();
    pending_.pop_front();
    return c;
}

EditorKey EditorKeyDecoder::read(int timeoutMs) {
    int c = next(timeoutMs);
    // Any negative source value, such as EDITOR_NO_INPUT, gives a default key whose code is None.
    if (c < 0) return {};
    if (c == ESC) return escape();
    return plain(c);
}

EditorKey EditorKeyDecoder::plain(int c) {
    // Curses key codes are above 255, so they never reach the byte cases below.
    if (c > 0xFF) return editorKeyForCursesCode(c);
    switch (c) {
    case 9: return named(EditorKeyCode::Tab);
    case 10:
    case 13: return named(EditorKeyCode::Enter);
    case 8:
    // Bytes 8 and 127 both give Backspace.
    case 127: return named(EditorKeyCode::Backspace);
    case ESC: return named(EditorKeyCode::Escape);
    default: break;
    }
    if (c >= 0x80) return character(c);
    EditorKey k;
    k.code = EditorKeyCode::Char;
    // Byte 0 is taken as Ctrl+Space.
    if (c == 0) {
        k.ch = ' ';
        k.mods = MOD_CTRL;
    } else if (c < 0x20) {
        // Ctrl+A-Z arrive as 1-26, Ctrl+\ ] ^ _ as 28-31.
        k.ch = char32_t(c + 0x60);
        // Example: byte 19 gives 19 + 0x60 = 's', which is Ctrl+S. Byte 28 gives 28 + 0x40 = '\',
        // which is Ctrl+\.
        if (c > 26) k.ch = char32_t(c + 0x40);
        k.mods = MOD_CTRL;
    } else {
        k.ch = char32_t(c);
        // A printable ASCII byte is its own CP437 byte, so glyph equals the code.
        k.glyph = c;
    }
    return k;
}

EditorKey EditorKeyDecoder::character(int lead) {
    std::string bytes;
    wchar_t wc = 0;
    EditorKey k;
    k.code = EditorKeyCode::Char;
    if (!readTypedCharacter(
            lead, [this] { return next(escapeDelayMs_); }, pending_, bytes, wc)) {
        // If decoding fails, the key is U+FFFD with glyph left at -1.
        k.ch = 0xFFFD;
        return k;
    }
    k.ch = char32_t(wc);
    int b = cp437FromUnicode(k.ch);
    // Glyphs of the control bytes (such as "←") are typed as those bytes.
    k.glyph = b >= 0 ? b : -1;
    return k;
}

EditorKey EditorKeyDecoder::escape() {
    int c = next(escapeDelayMs_);
    // No byte arrived within the delay, so the ESC was the Escape key itself.
    if (c < 0) return named(EditorKeyCode::Escape);
    if (c == '[' || c == 'O') return controlSequence(c);
    if (c == ESC) {
        // ESC ESC [ ... is an Alt chord on a key sent as a sequence.
        EditorKey k = escape();
        // Example: ESC ESC with nothing after it becomes Alt+Escape, and ESC ESC [ A becomes Up
        // with Alt.
        if (k.code == EditorKeyCode::Escape && k.mods == 0) return named(EditorKeyCode::Escape, MOD_ALT);
        k.mods |= MOD_ALT;
        return k;
    }
    // Any other following byte makes an Alt chord on that key. ESC x gives 'x' with MOD_ALT, and
    // ESC followed by byte 1 gives Ctrl+A with Alt added.
    EditorKey k = plain(c);
    k.mods |= MOD_ALT;
    return k;
}

EditorKey EditorKeyDecoder::controlSequence(int introducer) {
    // Parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, one final 0x40-0x7E.
    std::string params;
    bool linuxF = false; // the Linux console's F1-F5: ESC [ [ A-E
    int final = -1;
    for (;;) {
        int c = next(escapeDelayMs_);
        if (c < 0) break;
        // At most 32 parameter bytes are kept. A longer run ends the loop, drops the extra byte
        // and leaves final at -1, so the result is Unknown. A parameter byte after ESC [ [ is
        // handled the same way.
        if (c >= 0x20 && c <= 0x3F && params.size() < 32 && !linuxF) {
            params += char(c);
            continue;
        }
        // A second '[' straight after ESC [ marks the Linux console form; it is accepted only
        // before any parameter.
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
            EditorKey k = plain(introducer);
            k.mods |= MOD_ALT;
            return k;
        }
        // A timeout or stray byte after parameters, or after ESC [ [, gives Unknown.
        return named(EditorKeyCode::Unknown);
    }
    // Parameters as numbers (a missing one is 0).
    int values[4] = {0, 0, 0, 0};
    int count = 0;
    // SGR mouse reports start their parameters with '<', which the number loop skips.
    bool mouse = !params.empty() && params[0] == '<';
    // Example: "1;5" gives count 2 and values {1, 5}, and ";5" gives {0, 5}. A fifth number, or
    // any other byte including an intermediate, makes the key Unknown.
    for (size_t i = mouse ? 1 : 0; i < params.size() && !linuxF; ++i) {
        char p = params[i];
        if (p >= '0' && p <= '9') {
            if (count == 0) count = 1;
            // Saturates: no key or report has a number this large.
            values[count - 1] = std::min(values[count - 1] * 10 + (p - '0'), 100000);
        } else if (p == ';') {
            if (count == 0) count = 1;
            if (count == 4) return named(EditorKeyCode::Unknown);
            ++count;
        } else {
            return named(EditorKeyCode::Unknown);
        }
    }
    if (linuxF) {
        // The Linux console's F1-F5: ESC [ [ A-E.
        if (final >= 'A' && final <= 'E') return named(EditorKeyCode(int(EditorKeyCode::F1) + final - 'A'));
        return named(EditorKeyCode::Unknown);
    }
    if (mouse) {
        // Example: "<0;10;5M" is a left press at column 10, row 5, stored as col 9 and row 4
        // counting from 0.
        if (count != 3 || (final != 'M' && final != 'm') || values[0] > 255)
            return named(EditorKeyCode::Unknown);
        int b = values[0];
        EditorKey k = named(EditorKeyCode::Mouse);
        k.mods = uint8_t(((b & 4) ? MOD_SHIFT : 0) | ((b & 8) ? MOD_ALT : 0) | ((b & 16) ? MOD_CTRL : 0));
        bool motion = b & 32;
        // Bit 64 marks the wheel, so b values of 64 and 65 give buttons 64 and 65. Above, bits 4,
        // 8 and 16 are the modifiers and bit 32 is motion.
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
        // SS3 keys take their modifier from the last number, so ESC O 5 P gives F1 with Ctrl. With
        // no number, modsOf(0) gives no modifiers.
        EditorKey k = named(letterKey(final), modsOf(values[count ? count - 1 : 0]));
        return k;
    }
    if (final == '~') {
        // Example: "15;2~" gives F5 with Shift, and "3~" gives Delete with no modifiers.
        EditorKey k = named(tildeKey(values[0]), modsOf(count >= 2 ? values[1] : 0));
        return k;
    }
    // Example: "1;3A" gives Up with Alt, and a bare "A" gives Up. A final that letterKey does not
    // know gives Unknown.
    EditorKey k = named(letterKey(final), modsOf(count >= 2 ? values[1] : 0));
    // CSI Z always gets Shift, on top of any modifiers from its parameters.
    if (final == 'Z') k.mods |= MOD_SHIFT;
    return k;
}

EditorKey editorKeyForCursesCode(int code) {
    // curses.h's codes (checked against it in terminal.cpp).
    constexpr int KEY_DOWN_ = 0402, KEY_UP_ = 0403, KEY_LEFT_ = 0404, KEY_RIGHT_ = 0405, KEY_HOME_ = 0406,
                  KEY_BACKSPACE_ = 0407, KEY_F0_ = 0410, KEY_DC_ = 0512, KEY_IC_ = 0513, KEY_SF_ = 0520,
                  KEY_SR_ = 0521, KEY_NPAGE_ = 0522, KEY_PPAGE_ = 0523, KEY_ENTER_ = 0527, KEY_BTAB_ = 0541,
                  KEY_END_ = 0550, KEY_SLEFT_ = 0611, KEY_SRIGHT_ = 0622, KEY_SHOME_ = 0607, KEY_SEND_ = 0602,
                  KEY_SDC_ = 0577, KEY_RESIZE_ = 0632;
    // KEY_F0_ + 1 to + 12 are F1 to F12, and the next twelve codes are the same keys with Shift.
    // Example: KEY_F0_ + 14 gives F1 + 14 - 13, which is F2 with Shift.
    if (code > KEY_F0_ && code <= KEY_F0_ + 12)
        return named(EditorKeyCode(int(EditorKeyCode::F1) + code - KEY_F0_ - 1));
    if (code > KEY_F0_ + 12 && code <= KEY_F0_ + 24)
        return named(EditorKeyCode(int(EditorKeyCode::F1) + code - KEY_F0_ - 13), MOD_SHIFT);
    switch (code) {
    case KEY_DOWN_: return named(EditorKeyCode::Down);
    case KEY_UP_: return named(EditorKeyCode::Up);
    case KEY_LEFT_: return named(EditorKeyCode::Left);
    case KEY_RIGHT_: return named(EditorKeyCode::Right);
    case KEY_HOME_: return named(EditorKeyCode::Home);
    case KEY_END_: return named(EditorKeyCode::End);
    case KEY_BACKSPACE_: return named(EditorKeyCode::Backspace);
    case KEY_DC_: return named(EditorKeyCode::Delete);
    case KEY_IC_: return named(EditorKeyCode::Insert);
    // The scroll-forward and scroll-back codes are read as Shift+Down and Shift+Up.
    case KEY_SF_: return named(EditorKeyCode::Down, MOD_SHIFT);
    case KEY_SR_: return named(EditorKeyCode::Up, MOD_SHIFT);
    case KEY_NPAGE_: return named(EditorKeyCode::PageDown);
    case KEY_PPAGE_: return named(EditorKeyCode::PageUp);
    case KEY_ENTER_: return named(EditorKeyCode::Enter);
    case KEY_BTAB_: return named(EditorKeyCode::Tab, MOD_SHIFT);
    case KEY_SLEFT_: return named(EditorKeyCode::Left, MOD_SHIFT);
    case KEY_SRIGHT_: return named(EditorKeyCode::Right, MOD_SHIFT);
    case KEY_SHOME_: return named(EditorKeyCode::Home, MOD_SHIFT);
    case KEY_SEND_: return named(EditorKeyCode::End, MOD_SHIFT);
    case KEY_SDC_: return named(EditorKeyCode::Delete, MOD_SHIFT);
    case KEY_RESIZE_: return named(EditorKeyCode::Resize);
    default: return named(EditorKeyCode::Unknown);
    }
}
