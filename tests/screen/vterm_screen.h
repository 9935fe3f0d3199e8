// A terminal emulator (libvterm) that reads what the driver wrote, and the
// cell each PC cell should become on it: the check for every byte the
// renderer sends.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vterm.h>

#include "import/utf8.h"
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
    // `wrapsAtOnce`: a terminal without xenl, whose cursor goes to the next
    // line (scrolling at the bottom) as soon as a glyph fills the last column.
    EmulatedTerminal(int rows, int cols, bool wrapsAtOnce = false)
        : vt_(vterm_new(rows, cols)), cols_(cols), wrapsAtOnce_(wrapsAtOnce) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~EmulatedTerminal() { vterm_free(vt_); }
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    // Reads `bytes`. Each REP (CSI n b) is written out as n more copies of
    // the glyph just before it when that glyph is one printable ASCII byte
    // and nothing (no control, no other sequence, no REP) came between; it
    // does nothing otherwise, as in tmux 3.3a, the strictest terminal with
    // rep (libvterm 0.1.4 itself leaves the cursor one cell too far when a
    // REP ends on the second-to-last column; xterm and tmux do not).
    // SGR 11 and 10 switch the PC console's glyph font on and off (bytes
    // above 0x7F and most C0 bytes shown as CP437 glyphs), which libvterm
    // lacks.
    void feed(const std::string& bytes) {
        size_t i = 0;
        while (i < bytes.size()) {
            auto b = uint8_t(bytes[i]);
            if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t end = i + 2;
                while (end < bytes.size() && (uint8_t(bytes[end]) < 0x40 || uint8_t(bytes[end]) > 0x7E))
                    ++end;
                std::string params = bytes.substr(i + 2, end - i - 2);
                bool plain = params.find_first_not_of("0123456789;") == std::string::npos;
                if (end < bytes.size() && bytes[end] == 'b' && plain &&
                    params.find(';') == std::string::npos) {
                    int n = params.empty() ? 1 : std::stoi(params);
                    for (int k = 0; k < n && !lastGlyph_.empty(); ++k) glyph(lastGlyph_);
                } else {
                    if (end < bytes.size() && bytes[end] == 'm' && plain) fontOf(params);
                    write(bytes.substr(i, end + 1 - i));
                }
                lastGlyph_.clear();
                i = end + 1;
                continue;
            }
            if (b == 0x1B) {
                // ESC, any intermediates, a final byte.
                size_t end = i + 1;
                while (end < bytes.size() && uint8_t(bytes[end]) >= 0x20 && uint8_t(bytes[end]) <= 0x2F)
                    ++end;
                write(bytes.substr(i, end + 1 - i));
                lastGlyph_.clear();
                i = end + 1;
                continue;
            }
            if (pcFont_ && (b >= 0x80 || (b < 0x20 && !((1u << b) & CONTROLS_IN_PC_FONT)))) {
                std::string unit;
                appendUtf8(unit, cp437ToUnicode(b));
                glyph(unit);
                lastGlyph_.clear();
                ++i;
                continue;
            }
            size_t size = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            std::string unit = bytes.substr(i, size);
            if (b >= 0x20 && b != 0x7F) {
                glyph(unit);
                lastGlyph_ = b < 0x80 ? unit : "";
            } else {
                write(unit);
                lastGlyph_.clear();
            }
            i += size;
        }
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
    // C0 bytes that act even in the PC glyph font: NUL, BS, LF, FF, CR, SO,
    // SI, ESC (as on the Linux console).
    static constexpr uint32_t CONTROLS_IN_PC_FONT =
        1u << 0 | 1u << 8 | 1u << 10 | 1u << 12 | 1u << 13 | 1u << 14 | 1u << 15 | 1u << 27;

    void write(const std::string& bytes) {
        if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
    }
    // One glyph; on a terminal that wraps at once, a glyph written in the
    // last column (libvterm then holds the cursor there) moves it on.
    void glyph(const std::string& unit) {
        if (!wrapsAtOnce_) return write(unit);
        std::pair<int, int> before = cursor();
        write(unit);
        if (before.second == cols_ - 1 && cursor() == before) write("\r\n");
    }
    void fontOf(const std::string& params) {
        size_t at = 0;
        do {
            size_t end = params.find(';', at);
            std::string p = params.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (p.empty() || p == "0" || p == "10") pcFont_ = false;
            if (p == "11") pcFont_ = true;
            at = end == std::string::npos ? end : end + 1;
        } while (at != std::string::npos);
    }
    static int colour(const VTermColor& c) {
        if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
        return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -2;
    }
    VTerm* vt_;
    VTermScreen* screen_;
    int cols_;
    bool wrapsAtOnce_;
    bool pcFont_ = false;
    std::string lastGlyph_;
};

// How a terminal shows PC cells.
struct Showing {
    bool unicode = true;        // glyphs as UTF-8; otherwise ASCII and line drawing
    bool brightColours = false; // bright foregrounds as colours 8-15, else bold
    bool colours = true;        // false: a terminal without colours shows none
    bool pcLineDrawing = false; // its line-drawing set is CP437's own glyphs
};

// What a terminal should show for PC cell `cell`: its CP437 glyph (or, with
// `unicode` false, its ASCII or line-drawing stand-in), in ANSI colours, a
// bright foreground as colours 8-15 or as bold.
inline ShownCell expectedCell(const Cell& cell, const Showing& how) {
    static constexpr int PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    ShownCell c;
    if (how.colours) {
        c.fg = PC_TO_ANSI[cell.fg & 7] + (cell.bright && how.brightColours ? 8 : 0);
        c.bg = PC_TO_ANSI[cell.bg & 7];
    }
    c.bold = cell.bright && !how.brightColours;
    if (how.unicode) {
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
    case AcsGlyph::LessEqual: c.ch = how.pcLineDrawing ? U'≤' : U'\u2A7D'; break; // libvterm's slanted forms
    case AcsGlyph::GreaterEqual: c.ch = how.pcLineDrawing ? U'≥' : U'\u2A7E'; break;
    case AcsGlyph::Pi: c.ch = U'π'; break;
    case AcsGlyph::Sterling: c.ch = U'£'; break;
    case AcsGlyph::Bullet: c.ch = how.pcLineDrawing ? U'■' : U'·'; break;
    default: break; // arrows: not every description lists them
    }
    return c;
}

inline ShownCell expectedCell(const Cell& cell, bool unicode, bool brightColours) {
    return expectedCell(cell, Showing{unicode, brightColours});
}

// Checks that `term` shows `canvas` cell for cell; stops at the first few faults.
inline void expectShows(const EmulatedTerminal& term, const Canvas& canvas, const Showing& how,
                        const std::string& what) {
    int faults = 0;
    for (int row = 0; row < canvas.rows && faults < 5; ++row)
        for (int col = 0; col < canvas.cols && faults < 5; ++col) {
            const Cell& cell = canvas.at(row, col);
            ShownCell want = expectedCell(cell, how);
            ShownCell got = term.at(row, col);
            // Arrow stand-ins may be line drawing or ASCII: only the colours count.
            AcsGlyph acs = cp437Fallback(cell.ch).acs;
            bool arrow = !how.unicode && acs >= AcsGlyph::UArrow && acs <= AcsGlyph::RArrow;
            if (arrow) got.ch = want.ch;
            if (got != want) {
                ADD_FAILURE() << what << ": cell " << row << "," << col << " (byte " << int(cell.ch)
                              << ") shows " << got << ", want " << want;
                ++faults;
            }
        }
}

inline void expectShows(const EmulatedTerminal& term, const Canvas& canvas, bool unicode, bool brightColours,
                        const std::string& what) {
    expectShows(term, canvas, Showing{unicode, brightColours}, what);
}
