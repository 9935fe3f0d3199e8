#include "import/ansi.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "import/palette.h"
#include "import/utf8.h"
#include "import/utf8_ansi.h"
#include "screen/cp437.h"

namespace {

constexpr uint8_t ESC = 27, BEL = 7, CAN = 0x18, SUB = 0x1A;
// Large enough for any position, small enough never to overflow when added.
constexpr int MAX_PARAM_VALUE = 99999;
constexpr Cell DEFAULT_CELL{' ', 7, 0, 0};

// Whether `c` takes no cell in a terminal: combining marks, zero-width
// spaces and joiners, variation selectors, the byte-order mark.
bool zeroWidth(char32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// Whether a terminal gives `c` two cells (East Asian wide glyphs and emoji).
bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// A colour component, clamped to 0-255.
uint8_t colourByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

} // namespace

ArtTraits examineArt(std::string_view fileBytes) {
    ArtTraits traits;
    traits.utf8 = isUtf8Ansi(fileBytes);
    if (traits.utf8) {
        traits.terminalSigns = true;
        return traits;
    }
    AnsiInterpreter scan(AnsiOptions{});
    scan.feed(stripSauce(fileBytes));
    traits.terminalSigns = scan.terminalSigns();
    return traits;
}

AnsiOptions chooseOptions(std::string_view fileBytes) {
    ArtTraits traits = examineArt(fileBytes);
    AnsiOptions options;
    options.wrap = traits.terminalSigns ? WrapRule::Terminal : WrapRule::Pc;
    options.utf8 = traits.utf8;
    options.iceColours = readSauce(fileBytes).iceColours;
    return options;
}

AnsiInterpreter::AnsiInterpreter(const AnsiOptions& options) : options_(options), ice_(options.iceColours) {
    if (options_.screen) {
        cells_.assign(size_t(SCREEN_ROWS) * SCREEN_COLS, DEFAULT_CELL);
        bright_.assign(cells_.size(), 0);
    }
}

void AnsiInterpreter::feed(std::string_view bytes) {
    for (char b : bytes) feed(uint8_t(b));
}

void AnsiInterpreter::feed(uint8_t b) {
    // A UTF-8 glyph broken off by anything but a continuation byte.
    if (utf8Left_ > 0 && (b & 0xC0) != 0x80) {
        utf8Left_ = 0;
        ++unmapped_;
        glyph('?');
    }
    switch (state_) {
    case State::Ground: ground(b); break;
    case State::Escape: escape(b); break;
    case State::EscIntermediate:
        if (b >= 0x20 && b <= 0x2F) break;
        state_ = State::Ground;
        if (b == ESC)
            state_ = State::Escape;
        else if (b < 0x20)
            control(b);
        else if (b >= 0x7F)
            ground(b);
        break;
    case State::CsiParam:
    case State::CsiIgnore: csiByte(b); break;
    case State::String:
        if (b == ESC)
            state_ = State::Escape;
        else if (b == BEL && osc_)
            state_ = State::Ground;
        break;
    }
}

void AnsiInterpreter::finish() {
    if (utf8Left_ > 0) {
        utf8Left_ = 0;
        ++unmapped_;
        glyph('?');
    }
}

void AnsiInterpreter::ground(uint8_t b) {
    if (b == ESC) {
        state_ = State::Escape;
    } else if (control(b)) {
    } else if (options_.utf8 && b >= 0x80) {
        utf8Byte(b);
    } else if (options_.wrap == WrapRule::Terminal && (b == 0 || b == SUB || b == 0x7F)) {
        // Under terminal rules NUL and DEL draw nothing, and SUB marks the end
        // of the art; other control bytes are glyphs, as on the PC.
    } else {
        glyph(b);
    }
}

// Carries out CR, LF, tab and (by terminal rules) backspace; false for any other byte.
bool AnsiInterpreter::control(uint8_t b) {
    switch (b) {
    case '\r': moveTo(row_, 0); return true;
    // Art files end lines with CR LF or a bare LF; both start a new line.
    case '\n':
        wrapPending_ = false;
        lineFeed();
        return true;
    case '\t': moveTo(row_, (col_ / 8 + 1) * 8); return true;
    case '\b':
        if (options_.wrap != WrapRule::Terminal) return false;
        moveTo(row_, col_ - 1);
        return true;
    default: return false;
    }
}

void AnsiInterpreter::escape(uint8_t b) {
    state_ = State::Ground;
    if (b == '[') {
        state_ = State::CsiParam;
        paramCount_ = 0;
        paramStarted_ = false;
        private_ = 0;
        params_[0] = {0, false};
    } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
        state_ = State::String;
        osc_ = b == ']';
    } else if (b >= 0x20 && b <= 0x2F) {
        state_ = State::EscIntermediate;
    } else if (b == '7') {
        savedRow_ = row_, savedCol_ = col_;
    } else if (b == '8') {
        moveTo(savedRow_, savedCol_);
    } else if (b == ESC) {
        state_ = State::Escape;
    } else if (b < 0x20) {
        control(b);
    } else if (b >= 0x7F) {
        ground(b);
    }
    // Any other final byte ends an escape sequence we do not carry out.
}

void AnsiInterpreter::csiByte(uint8_t b) {
    if (b >= '0' && b <= '9') {
        if (state_ == State::CsiParam && paramCount_ < MAX_PARAMS) {
            int& v = params_[paramCount_].value;
            v = std::min(v * 10 + (b - '0'), MAX_PARAM_VALUE);
        }
        paramStarted_ = true;
    } else if (b == ';' || b == ':') {
        paramStarted_ = true;
        if (paramCount_ < MAX_PARAMS) ++paramCount_;
        if (paramCount_ < MAX_PARAMS) params_[paramCount_] = {0, b == ':'};
    } else if (b >= 0x3C && b <= 0x3F) {
        // A private marker counts only before the parameters.
        if (state_ == State::CsiParam && !paramStarted_ && private_ == 0)
            private_ = b;
        else
            state_ = State::CsiIgnore;
    } else if (b >= 0x20 && b <= 0x2F) {
        // Intermediate bytes: a sequence (font selection and the like) we skip whole.
        state_ = State::CsiIgnore;
    } else if (b >= 0x40 && b <= 0x7E) {
        if (state_ == State::CsiParam) executeCsi(b);
        state_ = State::Ground;
    } else if (b == ESC) {
        state_ = State::Escape;
    } else if (b == CAN || b == SUB) {
        state_ = State::Ground;
    } else if (b < 0x20) {
        control(b);
    } else if (b >= 0x80) {
        // Not part of any sequence: the sequence is abandoned and the byte drawn.
        state_ = State::Ground;
        ground(b);
    }
}

void AnsiInterpreter::utf8Byte(uint8_t b) {
    if (utf8Left_ > 0) {
        utf8Value_ = utf8Value_ << 6 | (b & 0x3F);
        if (--utf8Left_ > 0) return;
        char32_t c = utf8Value_;
        if (c < utf8Min_ || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            ++unmapped_;
            glyph('?');
        } else {
            codePoint(c);
        }
        return;
    }
    if (b >= 0xC2 && b <= 0xDF)
        utf8Left_ = 1, utf8Value_ = b & 0x1F, utf8Min_ = 0x80;
    else if (b >= 0xE0 && b <= 0xEF)
        utf8Left_ = 2, utf8Value_ = b & 0x0F, utf8Min_ = 0x800;
    else if (b >= 0xF0 && b <= 0xF4)
        utf8Left_ = 3, utf8Value_ = b & 0x07, utf8Min_ = 0x10000;
    else {
        ++unmapped_;
        glyph('?');
    }
}

// Draws the glyph for code point `c` (U+0080 on): its CP437 byte, else '?'.
void AnsiInterpreter::codePoint(char32_t c) {
    if (zeroWidth(c) || (c >= 0x80 && c <= 0x9F)) return;
    int byte = glyphOfUtf8ArtCharacter(c);
    if (byte >= 0) {
        glyph(uint8_t(byte));
        return;
    }
    ++unmapped_;
    glyph('?');
    // A wide glyph covers two cells in the terminal the art was made on.
    if (wide(c)) glyph(' ');
}

int AnsiInterpreter::param(size_t i, int fallback) const {
    size_t n = paramStarted_ ? std::min(paramCount_ + 1, MAX_PARAMS) : 0;
    return i < n ? params_[i].value : fallback;
}

void AnsiInterpreter::executeCsi(uint8_t final) {
    if (private_ != 0) {
        bool set = final == 'h';
        if ((private_ == '?' || private_ == '=') && (set || final == 'l')) {
            size_t n = paramStarted_ ? std::min(paramCount_ + 1, MAX_PARAMS) : 0;
            for (size_t i = 0; i < n; ++i) {
                if (private_ == '?' && params_[i].value == 33) ice_ = set;
                if (params_[i].value == 7) {
                    autowrap_ = set;
                    wrapPending_ = false;
                    // The DEC form is a terminal's; the PC's own console writes '='.
                    if (private_ == '?') terminalSigns_ = true;
                }
            }
        }
        return;
    }
    int first = param(0, 0);
    int count = std::max(first, 1);
    int end = options_.screen ? SCREEN_ROWS : std::max(rows_, SCREEN_ROWS);
    switch (final) {
    case 'A': moveTo(row_ - count, col_); break;
    case 'B': moveTo(row_ + count, col_); break;
    case 'C': moveTo(row_, col_ + count); break;
    case 'D': moveTo(row_, col_ - count); break;
    case 'E': moveTo(row_ + count, 0); break;
    case 'F': moveTo(row_ - count, 0); break;
    case 'G': moveTo(row_, count - 1); break;
    case 'd': moveTo(count - 1, col_); break;
    case 'H':
    case 'f': moveTo(std::max(first, 1) - 1, std::max(param(1, 0), 1) - 1); break;
    case 's': savedRow_ = row_, savedCol_ = col_; break;
    case 'u': moveTo(savedRow_, savedCol_); break;
    case 'm': sgr(); break;
    case 'J':
        if (first == 0) {
            erase(row_, col_, SCREEN_COLS);
            eraseRows(row_ + 1, end);
        } else if (first == 1) {
            eraseRows(0, row_);
            erase(row_, 0, col_ + 1);
        } else if (first == 2) {
            eraseRows(0, end);
            // A PC console homes the cursor on a clear; a terminal leaves it.
            if (options_.wrap == WrapRule::Pc) moveTo(0, 0);
        }
        break;
    case 'K':
        if (first == 0)
            erase(row_, col_, SCREEN_COLS);
        else if (first == 1)
            erase(row_, 0, col_ + 1);
        else if (first == 2)
            erase(row_, 0, SCREEN_COLS);
        break;
    case 'X': erase(row_, col_, col_ + count); break;
    default: break;
    }
}

void AnsiInterpreter::sgr() {
    size_t n = paramStarted_ ? std::min(paramCount_ + 1, MAX_PARAMS) : 0;
    if (n == 0) {
        n = 1;
        params_[0] = {0, false};
    }
    for (size_t i = 0; i < n; ++i) {
        if (params_[i].sub) continue; // sub-parameters of a code we do not use
        int v = params_[i].value;
        if (v == 0) {
            fg_ = 7, bg_ = 0;
            fgRgb_.reset(), bgRgb_.reset();
            bold_ = brightFg_ = brightBg_ = blink_ = reverse_ = false;
        } else if (v == 1) {
            bold_ = true;
        } else if (v == 22) {
            bold_ = false;
        } else if (v == 5 || v == 6) {
            blink_ = true;
        } else if (v == 25) {
            blink_ = false;
        } else if (v == 7) {
            reverse_ = true;
        } else if (v == 27) {
            reverse_ = false;
        } else if (v >= 30 && v <= 37) {
            fg_ = uint8_t(ANSI_TO_PC[v - 30]), brightFg_ = false, fgRgb_.reset();
        } else if (v == 38 || v == 48) {
            i = extendedColour(i, v == 38);
        } else if (v == 39) {
            fg_ = 7, brightFg_ = false, fgRgb_.reset();
        } else if (v >= 40 && v <= 47) {
            bg_ = uint8_t(ANSI_TO_PC[v - 40]), brightBg_ = false, bgRgb_.reset();
        } else if (v == 49) {
            bg_ = 0, brightBg_ = false, bgRgb_.reset();
        } else if (v >= 90 && v <= 97) {
            fg_ = uint8_t(ANSI_TO_PC[v - 90]), brightFg_ = true, fgRgb_.reset();
            terminalSigns_ = true;
        } else if (v >= 100 && v <= 107) {
            bg_ = uint8_t(ANSI_TO_PC[v - 100]), brightBg_ = true, bgRgb_.reset();
            terminalSigns_ = true;
        }
    }
}

// Reads the 256-colour or 24-bit colour whose "38" or "48" is parameter `i`,
// in its ';' or ':' form; returns the index of the last parameter it used.
size_t AnsiInterpreter::extendedColour(size_t i, bool foreground) {
    size_t n = std::min(paramCount_ + 1, MAX_PARAMS);
    uint32_t rgb = 0;
    bool found = false;
    size_t last;
    if (i + 1 < n && params_[i + 1].sub) {
        size_t end = i + 1;
        while (end < n && params_[end].sub) ++end;
        size_t subs = end - (i + 1);
        int kind = params_[i + 1].value;
        if (kind == 5 && subs >= 2) {
            rgb = xterm256Rgb(colourByte(params_[i + 2].value));
            found = true;
        } else if (kind == 2 && subs >= 4) {
            // 38:2:R:G:B, or 38:2:SPACE:R:G:B with a (possibly empty) colour space.
            size_t at = subs >= 5 ? i + 3 : i + 2;
            rgb = uint32_t(colourByte(params_[at].value)) << 16 |
                  uint32_t(colourByte(params_[at + 1].value)) << 8 | colourByte(params_[at + 2].value);
            found = true;
        }
        if (kind == 5 || kind == 2) terminalSigns_ = true;
        last = end - 1;
    } else {
        int kind = i + 1 < n ? params_[i + 1].value : -1;
        if (kind == 5 || kind == 2) terminalSigns_ = true;
        if (kind == 5 && i + 2 < n) {
            rgb = xterm256Rgb(colourByte(params_[i + 2].value));
            found = true;
            last = i + 2;
        } else if (kind == 2 && i + 4 < n) {
            rgb = uint32_t(colourByte(params_[i + 2].value)) << 16 |
                  uint32_t(colourByte(params_[i + 3].value)) << 8 | colourByte(params_[i + 4].value);
            found = true;
            last = i + 4;
        } else {
            // Malformed: the rest of the parameters cannot be told apart.
            last = n - 1;
        }
    }
    if (found) {
        if (foreground)
            fgRgb_ = rgb, brightFg_ = false;
        else
            bgRgb_ = rgb, brightBg_ = false;
    }
    return last;
}

void AnsiInterpreter::glyph(uint8_t ch) {
    if (wrapPending_) {
        wrapPending_ = false;
        lineFeed();
    }
    put(row_, col_, ch);
    if (col_ < SCREEN_COLS - 1)
        ++col_;
    else if (!autowrap_) {
        // Without autowrap the cursor stays in the last column, and the next glyph overwrites it.
    } else if (options_.wrap == WrapRule::Pc)
        lineFeed();
    else
        wrapPending_ = true;
}

void AnsiInterpreter::moveTo(int row, int col) {
    row_ = std::clamp(row, 0, maxRow());
    col_ = std::clamp(col, 0, SCREEN_COLS - 1);
    wrapPending_ = false;
}

// Moves to column 1 of the next row; a screen scrolls up at its last row.
void AnsiInterpreter::lineFeed() {
    col_ = 0;
    if (!options_.screen) {
        row_ = std::min(row_ + 1, MAX_ART_ROWS);
        return;
    }
    if (row_ < SCREEN_ROWS - 1) {
        ++row_;
        return;
    }
    origin_ = (origin_ + 1) % SCREEN_ROWS;
    changed_ = true;
    erase(SCREEN_ROWS - 1, 0, SCREEN_COLS);
}

// Blanks columns [from, to) of `row` in the current colours.
void AnsiInterpreter::erase(int row, int from, int to) {
    for (int c = std::max(from, 0); c < std::min(to, SCREEN_COLS); ++c) put(row, c, ' ');
}

// Blanks rows [from, to).
void AnsiInterpreter::eraseRows(int from, int to) {
    for (int r = std::max(from, 0); r < std::min(to, MAX_ART_ROWS); ++r) erase(r, 0, SCREEN_COLS);
}

// Writes `ch` at (row, col) in the current attributes.
void AnsiInterpreter::put(int row, int col, uint8_t ch) {
    Cell* line = rowCells(row, true);
    if (!line) return;
    // Reverse swaps the colours, brightness and all, before the cell takes
    // them: the text may be bright, while a bright background shows dark.
    // An extended colour is reduced where it lands: among all 16 PC colours
    // as text, among the 8 dark ones behind it.
    uint8_t f = fg_, b = bg_;
    bool textBright = bold_ || brightFg_, paperBright = brightBg_ || (ice_ && blink_);
    std::optional<uint32_t> textRgb = fgRgb_, paperRgb = bgRgb_;
    if (reverse_) {
        std::swap(f, b);
        std::swap(textBright, paperBright);
        std::swap(textRgb, paperRgb);
    }
    if (textRgb) {
        int pc = nearestPcColour(*textRgb, true);
        f = uint8_t(pc & 7);
        textBright = textBright || pc >= 8;
    }
    if (paperRgb) b = uint8_t(nearestPcColour(*paperRgb, false));
    Cell cell{ch, f, b, uint8_t(textBright)};
    uint8_t brightBg = paperBright;
    size_t index = size_t(line - cells_.data()) + size_t(col);
    if (cells_[index] != cell) {
        cells_[index] = cell;
        changed_ = true;
    }
    if (bright_[index] != brightBg) {
        bright_[index] = brightBg;
        brightNow_ = brightBg ? brightNow_ + 1 : brightNow_ - 1;
        changed_ = true;
    }
}

// The cells of `row`: a screen's row through the ring; a canvas row, added
// (with the rows above it) when `grow`. Null past the rows kept.
Cell* AnsiInterpreter::rowCells(int row, bool grow) {
    if (options_.screen) return &cells_[size_t((origin_ + row) % SCREEN_ROWS) * SCREEN_COLS];
    if (row >= MAX_ART_ROWS) {
        clipped_ = true;
        return nullptr;
    }
    if (row >= rows_) {
        if (!grow) return nullptr;
        rows_ = row + 1;
        cells_.resize(size_t(rows_) * SCREEN_COLS, DEFAULT_CELL);
        bright_.resize(cells_.size(), 0);
    }
    return &cells_[size_t(row) * SCREEN_COLS];
}

Frame AnsiInterpreter::window(int top) const {
    Frame f;
    for (int r = 0; r < SCREEN_ROWS; ++r) {
        int row = top + r;
        const Cell* line = nullptr;
        if (options_.screen)
            line = &cells_[size_t((origin_ + r) % SCREEN_ROWS) * SCREEN_COLS];
        else if (row >= 0 && row < rows_)
            line = &cells_[size_t(row) * SCREEN_COLS];
        for (int c = 0; c < SCREEN_COLS; ++c) f.at(r, c) = line ? line[c] : DEFAULT_CELL;
    }
    return f;
}

bool AnsiInterpreter::takeChanged() {
    bool changed = changed_;
    changed_ = false;
    return changed;
}

Frame ansiToFrame(std::string_view fileBytes) {
    AnsiInterpreter interpreter(chooseOptions(fileBytes));
    interpreter.feed(stripSauce(fileBytes));
    interpreter.finish();
    return interpreter.window(0);
}
