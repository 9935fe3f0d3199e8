// A terminal emulator (libvterm) that reads what the driver wrote, and the
// cell each PC cell should become on it: the check for every byte the
// renderer sends.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vterm.h>

#include "screen/canvas.h"
#include "screen/cp437.h"

// What a terminal cell shows: one code point, colour numbers (-1 for the
// terminal's default), bold and reverse video.
struct ShownCell {
    char32_t ch = 0;
    int fg = -1, bg = -1;
    bool bold = false, reverse = false;
    bool operator==(const ShownCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ShownCell& c) {
    return os << "U+" << std::hex << uint32_t(c.ch) << std::dec << " fg " << c.fg << " bg " << c.bg
              << (c.bold ? " bold" : "") << (c.reverse ? " reverse" : "");
}

class EmulatedTerminal {
  public:
    EmulatedTerminal(int rows, int cols) : vt_(vterm_new(rows, cols)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~EmulatedTerminal() { vterm_free(vt_); }
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    void feed(const std::string& bytes) {
        std::string expanded = withoutRep(bytes);
        if (!expanded.empty()) vterm_input_write(vt_, expanded.data(), expanded.size());
    }
    ShownCell at(int row, int col) const {
        VTermScreenCell in{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &in);
        ShownCell c;
        c.ch = in.chars[0] ? in.chars[0] : U' ';
        c.fg = colour(in.fg);
        c.bg = colour(in.bg);
        c.bold = in.attrs.bold;
        c.reverse = in.attrs.reverse;
        return c;
    }
    // The cursor's (row, col).
    std::pair<int, int> cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return {pos.row, pos.col};
    }

  private:
    // `bytes` with each REP (CSI n b) written out as n more copies of the
    // glyph before it. libvterm 0.1.4 leaves the cursor one cell too far when
    // a REP ends on the second-to-last column; xterm and tmux do not.
    std::string withoutRep(const std::string& bytes) {
        std::string out;
        size_t i = 0;
        while (i < bytes.size()) {
            auto b = uint8_t(bytes[i]);
            if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t end = i + 2;
                while (end < bytes.size() && (uint8_t(bytes[end]) < 0x40 || uint8_t(bytes[end]) > 0x7E))
                    ++end;
                std::string params = bytes.substr(i + 2, end - i - 2);
                if (end < bytes.size() && bytes[end] == 'b' &&
                    params.find_first_not_of("0123456789") == std::string::npos) {
                    int n = params.empty() ? 1 : std::stoi(params);
                    for (int k = 0; k < n; ++k) out += lastGlyph_;
                } else {
                    out.append(bytes, i, end + 1 - i);
                }
                i = end + 1;
                continue;
            }
            if (b == 0x1B) {
                // ESC, any intermediates, a final byte.
                size_t end = i + 1;
                while (end < bytes.size() && uint8_t(bytes[end]) >= 0x20 && uint8_t(bytes[end]) <= 0x2F)
                    ++end;
                out.append(bytes, i, end + 1 - i);
                i = end + 1;
                continue;
            }
            size_t size = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            std::string unit = bytes.substr(i, size);
            if (b >= 0x20 && b != 0x7F) lastGlyph_ = unit;
            out += unit;
            i += size;
        }
        return out;
    }
    static int colour(const VTermColor& c) {
        if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
        return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
    }
    VTerm* vt_;
    VTermScreen* screen_;
    std::string lastGlyph_;
};

// What a terminal should show for PC cell `cell`: its CP437 glyph (or, with
// `unicode` false, its ASCII or line-drawing stand-in), in ANSI colours, a
// bright foreground as colours 8-15 or as bold.
inline ShownCell expectedCell(const Cell& cell, bool unicode, bool brightColours) {
    static constexpr int PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    ShownCell c;
    c.fg = PC_TO_ANSI[cell.fg & 7] + (cell.bright && brightColours ? 8 : 0);
    c.bg = PC_TO_ANSI[cell.bg & 7];
    c.bold = cell.bright && !brightColours;
    if (unicode) {
        c.ch = cp437ToUnicode(cell.ch);
        return c;
    }
    // The DEC line-drawing glyphs libvterm shows for the ACS letters that
    // the usual terminal descriptions list.
    AsciiFallback f = cp437Fallback(cell.ch);
    c.reverse = f.reverse;
    c.ch = char32_t(uint8_t(f.ascii));
    switch (f.acs) {
    case AcsGlyph::HLine: c.ch = U'─'; break;
    case AcsGlyph::VLine: c.ch = U'│'; break;
    case AcsGlyph::ULCorner: c.ch = U'┌'; break;
    case AcsGlyph::URCorner: c.ch = U'┐'; break;
    case AcsGlyph::LLCorner: c.ch = U'└'; break;
    case AcsGlyph::LRCorner: c.ch = U'┘'; break;
    case AcsGlyph::LTee: c.ch = U'├'; break;
    case AcsGlyph::RTee: c.ch = U'┤'; break;
    case AcsGlyph::TTee: c.ch = U'┬'; break;
    case AcsGlyph::BTee: c.ch = U'┴'; break;
    case AcsGlyph::Plus: c.ch = U'┼'; break;
    case AcsGlyph::Checkerboard: c.ch = U'▒'; break;
    case AcsGlyph::Degree: c.ch = U'°'; break;
    case AcsGlyph::PlusMinus: c.ch = U'±'; break;
    case AcsGlyph::LessEqual: c.ch = U'\u2A7D'; break; // libvterm's slanted forms
    case AcsGlyph::GreaterEqual: c.ch = U'\u2A7E'; break;
    case AcsGlyph::Pi: c.ch = U'π'; break;
    case AcsGlyph::Sterling: c.ch = U'£'; break;
    case AcsGlyph::Bullet: c.ch = U'·'; break;
    default: break; // arrows: not every description lists them
    }
    return c;
}

// Checks that `term` shows `canvas` cell for cell; stops at the first few faults.
inline void expectShows(const EmulatedTerminal& term, const Canvas& canvas, bool unicode, bool brightColours,
                        const std::string& what) {
    int faults = 0;
    for (int row = 0; row < canvas.rows && faults < 5; ++row)
        for (int col = 0; col < canvas.cols && faults < 5; ++col) {
            const Cell& cell = canvas.at(row, col);
            ShownCell want = expectedCell(cell, unicode, brightColours);
            ShownCell got = term.at(row, col);
            // Arrow stand-ins may be line drawing or ASCII: only the colours count.
            AcsGlyph acs = cp437Fallback(cell.ch).acs;
            bool arrow = !unicode && acs >= AcsGlyph::UArrow && acs <= AcsGlyph::RArrow;
            if (arrow) got.ch = want.ch;
            if (got != want) {
                ADD_FAILURE() << what << ": cell " << row << "," << col << " (byte " << int(cell.ch)
                              << ") shows " << got << ", want " << want;
                ++faults;
            }
        }
}
