// The bytes that turn what the terminal shows into a new picture: only the
// cells that changed, cursor moves only where the next change is not where
// the cursor stands, attribute sequences only where the look changes, each
// in the shortest form the terminal's description offers. Pure memory: the
// caller writes the bytes.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "screen/canvas.h"
#include "screen/cp437.h"

// What the renderer needs from a terminal's description. Parameterised
// strings are in terminfo's own language (expanded with tparm, then their
// padding done as tputs does it); the others are ready to write. An empty
// string is a capability the terminal lacks.
struct TerminalCaps {
    std::string cup, hpa, cuf, cuf1, cr, cud1, rep, csr;
    std::string ich1, ich; // insert one blank, or a number of blanks, at the cursor
    std::string sgr0, bold, rev, setaf, setab, setf, setb;
    std::string smacs, rmacs, enacs;
    std::string acsc;           // pairs of VT100 letter and the terminal's byte
    bool autoMargins = true;    // am: a glyph in the last column may wrap
    bool lateWrap = true;       // xenl: that wrap waits for the next glyph
    bool unicode = true;        // glyphs as UTF-8; otherwise ASCII and line drawing
    bool brightColours = false; // bright foregrounds as colours 8-15, else bold
};

// The description of the current terminfo terminal (after setupterm or
// newterm); `unicode` and `brightColours` as the caller decided them.
TerminalCaps terminalCapsFromTerminfo(bool unicode, bool brightColours);

class Renderer {
  public:
    explicit Renderer(const TerminalCaps& caps);

    // Appends to `out` the bytes that make the terminal show `next` (its
    // whole picture), given that it shows what the last render left; after
    // forget(), or when the size changed, every cell is drawn.
    void render(const Canvas& next, std::string& out);
    // Appends a cursor move to (row, col) on the terminal, unless the cursor
    // stands there already.
    void placeCursor(int row, int col, std::string& out);
    // Appends what turns every attribute and the line-drawing set off, as
    // the terminal had them before the first render.
    void resetAttributes(std::string& out);
    // The terminal's contents, cursor and attributes are unknown from now on.
    void forget();

  private:
    // A cell's look as the terminal draws it: glyph, colours and attributes.
    struct Look {
        uint8_t fg, bg;      // terminal colour numbers
        bool bold, rev, acs; // acs: the glyph is in the line-drawing set
        bool operator==(const Look&) const = default;
    };
    struct Glyph {
        char bytes[4];
        uint8_t size;
        bool acs, rev;
        bool repeatable; // one printable ASCII byte: what every terminal with rep repeats
    };
    // An attribute sequence, and its parameters when it is a lone SGR that
    // can be joined with others into one.
    struct Piece {
        std::string bytes, params;
        bool sgr = false;
    };
    static Piece pieceOf(std::string bytes);
    // Appends `pieces` in order, neighbouring lone SGRs joined into one.
    static void appendJoined(const Piece* const* pieces, size_t count, std::string& out);

    Look lookOf(const Cell& cell) const;
    // A cell's four bytes in one word, ch the lowest: one load.
    static uint32_t wordOf(const Cell& c) {
        uint32_t w;
        std::memcpy(&w, &c, sizeof w);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
        return w;
    }
    // What the terminal draws for `cell`, in one word: the first byte with
    // the same glyph (bits 0-7), the colours (bits 8-10 and 16-18), bright
    // (bit 24), the glyph's look and whether rep may repeat it. Cells the
    // terminal would draw the same have the same word; those it would draw
    // in the same look, the same LOOK_BITS.
    uint32_t drawnOf(const Cell& cell) const {
        uint32_t w = wordOf(cell);
        return (w & 0x00070700u) | uint32_t(w >= 0x01000000u) << 24 | glyphWord_[w & 0xFFu];
    }
    static constexpr uint32_t LINE_DRAWING = 1u << 25, REVERSE = 1u << 26, REPEATABLE = 1u << 27;
    static constexpr uint32_t LOOK_BITS = 0x00070700u | 1u << 24 | LINE_DRAWING | REVERSE;
    static constexpr uint32_t NOT_DRAWN = ~0u; // equal to no drawnOf
    // Two cells the terminal would draw the same.
    bool sameLook(const Cell& a, const Cell& b) const {
        return wordOf(a) == wordOf(b) || drawnOf(a) == drawnOf(b);
    }
    void moveTo(int row, int col, const Canvas& next, std::string& out);
    void setLook(const Look& look, std::string& out);
    // Sets the look of `cell`, whose LOOK_BITS are `key`, as setLook does.
    void changeLook(const Cell& cell, uint32_t key, std::string& out);
    // `format` expanded with `n`, kept in cache[n].
    static const std::string& expandedFor(std::vector<std::string>& cache, const std::string& format, int n);
    // Sets the look of `cell` and writes its glyph where the cursor stands.
    void putCell(const Cell& cell, std::string& out);
    // Draws the bottom-right cell of a terminal that wraps at once, where a
    // glyph would scroll the screen: written one cell to the left, then
    // pushed right by an inserted blank, which the cell before fills.
    void drawLastCellByInsert(const Canvas& next, std::string& out);
    const std::string& cupTo(int row, int col);

    TerminalCaps caps_;
    std::array<Glyph, 256> glyphs_{};
    // Of each byte: the first byte with the same glyph, and its look and
    // REPEATABLE bits as drawnOf gives them.
    std::array<uint32_t, 256> glyphWord_{};
    std::array<Piece, 16> setaf_, setab_;
    Piece sgr0_, bold_, rev_;
    std::string insertOne_; // ich1, or ich for one cell; empty when the terminal has neither
    bool repUsable_ = false;
    std::vector<std::string> cupCache_;
    std::vector<char> spanBytes_; // room for the glyphs of one line
    std::vector<std::string> hpaCache_, cufCache_;
    std::string crLf_;  // CR then line feed, where the line feed goes down a line
    std::string again_; // cells written again to move the cursor over them
    // The bytes of a change from one known look to another, by the pair of
    // their LOOK_BITS; a few kept, as a picture has few pairs.
    struct LookChange {
        uint64_t pair = ~uint64_t(0);
        std::string bytes;
    };
    std::array<LookChange, 64> lookChanges_;
    int cupCols_ = 0;

    Canvas shown_;
    std::vector<uint32_t> drawnShown_, drawnNext_; // drawnOf each cell of shown_, and of the next picture
    bool shownKnown_ = false;
    // Where the cursor stands: -1 when unknown. After a glyph in the last
    // column, col is the canvas width (the wrap that waits for the next glyph).
    int row_ = -1, col_ = -1;
    Look look_{};
    // The LOOK_BITS of drawnOf a cell whose look the terminal has, with
    // nothing unknown; NO_LOOK_KEY when there is none.
    static constexpr uint32_t NO_LOOK_KEY = ~0u;
    uint32_t lookKey_ = NO_LOOK_KEY;
    bool lookKnown_ = false;
    bool acsKnown_ = false;
    bool enacsSent_ = false;
};
