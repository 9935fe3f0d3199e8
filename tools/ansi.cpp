#include "tools/ansi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr size_t SAUCE_BYTES = 128;
constexpr size_t COMMENT_LINE_BYTES = 64;
constexpr char END_OF_FILE = 26;
// ANSI colour numbers (red = 1) to PC colour numbers (blue = 1).
constexpr uint8_t ANSI_TO_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Far enough off screen to be clipped, small enough never to overflow.
constexpr int FAR = 10000;
constexpr size_t MAX_PARAMS = 16;

// The drawing state of the art's virtual terminal.
struct Painter {
    Frame frame{};
    int row = 0, col = 0;
    int savedRow = 0, savedCol = 0;
    // Set after writing in column 80: the next glyph goes to the next line.
    bool wrapPending = false;
    uint8_t fg = 7, bg = 0;
    bool bold = false, brightFg = false, reverse = false;

    // The cell a glyph gets with the current attributes.
    Cell cell(uint8_t ch) const {
        uint8_t f = reverse ? bg : fg, b = reverse ? fg : bg;
        return {ch, f, b, uint8_t(bold || brightFg)};
    }
    // Fills columns [from, to) of `r` with blanks in the current colours.
    void blank(int r, int from, int to) {
        if (r < 0 || r >= SCREEN_ROWS) return;
        for (int c = std::max(from, 0); c < std::min(to, SCREEN_COLS); ++c) frame.at(r, c) = cell(' ');
    }
    // Puts the cursor at (r, c), clamped to the column range and far rows.
    void moveTo(int r, int c) {
        row = std::clamp(r, 0, FAR);
        col = std::clamp(c, 0, SCREEN_COLS - 1);
        wrapPending = false;
    }
    void glyph(uint8_t ch) {
        if (wrapPending) moveTo(row + 1, 0);
        if (row < SCREEN_ROWS) frame.at(row, col) = cell(ch);
        if (col == SCREEN_COLS - 1)
            wrapPending = true;
        else
            ++col;
    }
    void sgr(const int* p, size_t n) {
        if (n == 0) {
            static const int reset = 0;
            p = &reset;
            n = 1;
        }
        for (size_t i = 0; i < n; ++i) {
            int v = p[i];
            if (v == 0) {
                fg = 7, bg = 0;
                bold = brightFg = reverse = false;
            } else if (v == 1)
                bold = true;
            else if (v == 22)
                bold = false;
            else if (v == 7)
                reverse = true;
            else if (v == 27)
                reverse = false;
            else if (v >= 30 && v <= 37)
                fg = ANSI_TO_PC[v - 30], brightFg = false;
            else if (v == 39)
                fg = 7, brightFg = false;
            else if (v >= 40 && v <= 47)
                bg = ANSI_TO_PC[v - 40];
            else if (v == 49)
                bg = 0;
            else if (v >= 90 && v <= 97)
                fg = ANSI_TO_PC[v - 90], brightFg = true;
            // PC cells have no bright background: keep the hue.
            else if (v >= 100 && v <= 107)
                bg = ANSI_TO_PC[v - 100];
        }
    }
    // Carries out the CSI sequence with parameters `p` and final byte `op`.
    void csi(char op, const int* p, size_t n) {
        int first = n > 0 ? p[0] : 0;
        int count = std::max(first, 1);
        switch (op) {
        case 'A': moveTo(row - count, col); break;
        case 'B': moveTo(row + count, col); break;
        case 'C': moveTo(row, col + count); break;
        case 'D': moveTo(row, col - count); break;
        case 'H':
        case 'f': moveTo(std::max(first, 1) - 1, std::max(n > 1 ? p[1] : 0, 1) - 1); break;
        case 's': savedRow = row, savedCol = col; break;
        case 'u': moveTo(savedRow, savedCol); break;
        case 'm': sgr(p, n); break;
        case 'J':
            if (first == 2) {
                for (int r = 0; r < SCREEN_ROWS; ++r) blank(r, 0, SCREEN_COLS);
                moveTo(0, 0);
            } else if (first == 0) {
                blank(row, col, SCREEN_COLS);
                for (int r = row + 1; r < SCREEN_ROWS; ++r) blank(r, 0, SCREEN_COLS);
            } else if (first == 1) {
                for (int r = 0; r < row; ++r) blank(r, 0, SCREEN_COLS);
                blank(row, 0, col + 1);
            }
            break;
        case 'K':
            if (first == 0)
                blank(row, col, SCREEN_COLS);
            else if (first == 1)
                blank(row, 0, col + 1);
            else if (first == 2)
                blank(row, 0, SCREEN_COLS);
            break;
        default: break;
        }
    }
};

} // namespace

std::string_view stripSauce(std::string_view bytes) {
    if (bytes.size() >= SAUCE_BYTES) {
        size_t at = bytes.size() - SAUCE_BYTES;
        if (bytes.compare(at, 5, "SAUCE") == 0) {
            uint8_t comments = uint8_t(bytes[at + 104]);
            size_t block = 5 + size_t(comments) * COMMENT_LINE_BYTES;
            if (comments > 0 && at >= block && bytes.compare(at - block, 5, "COMNT") == 0) at -= block;
            bytes = bytes.substr(0, at);
        }
    }
    size_t eof = bytes.find(END_OF_FILE);
    return eof == std::string_view::npos ? bytes : bytes.substr(0, eof);
}

Frame ansiToFrame(std::string_view bytes) {
    Painter p;
    for (int r = 0; r < SCREEN_ROWS; ++r) p.blank(r, 0, SCREEN_COLS);
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t b = uint8_t(bytes[i]);
        if (b == 27) {
            if (i + 1 >= bytes.size() || bytes[i + 1] != '[') continue;
            i += 2;
            int params[MAX_PARAMS] = {};
            size_t n = 0;
            bool any = false;
            for (; i < bytes.size(); ++i) {
                char c = bytes[i];
                if (c >= '0' && c <= '9') {
                    if (n < MAX_PARAMS) params[n] = std::min(params[n] * 10 + (c - '0'), FAR);
                    any = true;
                } else if (c == ';') {
                    if (n < MAX_PARAMS) ++n;
                    any = true;
                } else if (c >= 0x40 && c <= 0x7E) {
                    break;
                }
                // Private markers and intermediate bytes ('?', ' ', ...) carry nothing we use.
            }
            if (i >= bytes.size()) break;
            size_t count = any ? std::min(n + 1, MAX_PARAMS) : 0;
            p.csi(bytes[i], params, count);
        } else if (b == '\r') {
            p.moveTo(p.row, 0);
        } else if (b == '\n') {
            // Art files end lines with CR LF or a bare LF; both start a new line.
            p.moveTo(p.row + 1, 0);
        } else if (b == '\t') {
            p.moveTo(p.row, (p.col / 8 + 1) * 8);
        } else {
            p.glyph(b);
        }
    }
    return p.frame;
}
