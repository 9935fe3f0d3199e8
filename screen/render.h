// The bytes that turn what the terminal shows into a new picture: only the
// cells that changed, cursor moves only where the next change is not where
// the cursor stands, attribute sequences only where the look changes, each
// in the shortest form the terminal's description offers. Pure memory: the
// caller writes the bytes.
#pragma once
#include <array>
#include <cstdint>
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
    // Two cells the terminal would draw the same.
    bool sameLook(const Cell& a, const Cell& b) const;
    void moveTo(int row, int col, const Canvas& next, std::string& out);
    void setLook(const Look& look, std::string& out);
    // Sets the look of `cell` and writes its glyph where the cursor stands.
    void putCell(const Cell& cell, std::string& out);
    // Draws the bottom-right cell of a terminal that wraps at once, where a
    // glyph would scroll the screen: written one cell to the left, then
    // pushed right by an inserted blank, which the cell before fills.
    void drawLastCellByInsert(const Canvas& next, std::string& out);
    const std::string& cupTo(int row, int col);

    TerminalCaps caps_;
    std::array<Glyph, 256> glyphs_{};
    std::array<Piece, 16> setaf_, setab_;
    Piece sgr0_, bold_, rev_;
    std::string insertOne_; // ich1, or ich for one cell; empty when the terminal has neither
    bool repUsable_ = false;
    std::vector<std::string> cupCache_;
    int cupCols_ = 0;

    Canvas shown_;
    bool shownKnown_ = false;
    // Where the cursor stands: -1 when unknown. After a glyph in the last
    // column, col is the canvas width (the wrap that waits for the next glyph).
    int row_ = -1, col_ = -1;
    Look look_{};
    bool lookKnown_ = false;
    bool acsKnown_ = false;
    bool enacsSent_ = false;
};
