// ANSI art (.ans files): an interpreter of the PC art scene's rules and of
// terminal-style art, drawing onto a canvas that may grow taller than a screen
// or onto a 25-row screen that scrolls, one byte at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/sauce.h"
#include "screen/cell.h"

// The most rows a canvas keeps; whatever is drawn below them is dropped.
inline constexpr int MAX_ART_ROWS = 5000;

// What a glyph written in column 80 does with the cursor. Pc: it moves at
// once to column 1 of the next row. Terminal: it stays, and the next glyph
// (not a CR, LF or cursor move) goes to the next row first. Control bytes
// other than CR, LF, TAB and ESC are CP437 glyphs under both, except that
// under Terminal BS moves back, and NUL, SUB and DEL draw nothing.
enum class WrapRule { Pc, Terminal };

// How the interpreter reads and draws.
struct AnsiOptions {
    WrapRule wrap = WrapRule::Pc;
    bool utf8 = false;       // decode UTF-8 glyphs to CP437 bytes instead of taking bytes as CP437
    bool iceColours = false; // blink means a bright background from the first byte on
    bool screen = false;     // a 25-row screen that scrolls up, instead of a canvas that grows
};

// What a file's art says about how to draw it.
struct ArtTraits {
    bool utf8 = false; // UTF-8 ANSI art, as isUtf8Ansi tells
    // UTF-8 glyphs, SGR 90-97 / 100-107, 38;5 38;2 48;5 48;2 colours, or the
    // DEC autowrap mode (CSI ?7h / ?7l)
    bool terminalSigns = false;
};

// Examines the art file `fileBytes` (with any SAUCE record) for the signs
// above; UTF-8 as isUtf8Ansi (import/utf8_ansi.h) tells.
ArtTraits examineArt(std::string_view fileBytes);

// The options to draw the whole file `fileBytes` (with any SAUCE record) by:
// the terminal wrap rule where the art shows terminal signs, else the PC rule.
AnsiOptions chooseOptions(std::string_view fileBytes);

// Reads ANSI art byte by byte: CP437 bytes (or UTF-8 glyphs), SGR colours
// (16, 256 and 24-bit, bold, blink, reverse), cursor movement (CSI A B C D E F
// G H d f s u, ESC 7 8), erasing (CSI J K X), CR, LF (a new line), tab and
// backspace, iCE colours (CSI ?33h / ?33l), autowrap (CSI =7h / =7l, and the
// DEC form ?7h / ?7l: off, a glyph in column 80 leaves the cursor there). OSC, DCS, SOS, PM and APC strings
// are skipped to their terminator, a CSI with intermediate bytes or any other
// unknown sequence whole. Time per byte and memory are bounded whatever the
// input: at most 32 parameters are kept, and at most MAX_ART_ROWS rows.
class AnsiInterpreter {
  public:
    // A blank canvas (or screen), white on black, with the cursor at the top left.
    explicit AnsiInterpreter(const AnsiOptions& options);

    // Interprets one byte, or a run of bytes.
    void feed(uint8_t byte);
    void feed(std::string_view bytes);
    // Ends the input: a UTF-8 glyph cut short shows as '?'.
    void finish();

    // Rows drawn so far (25 for a screen; 0 for an untouched canvas).
    int height() const { return options_.screen ? SCREEN_ROWS : rows_; }
    // The 80 x 25 view whose first row is row `top`; rows past the art are blank.
    Frame window(int top) const;
    // Whether any cell changed (or the screen scrolled) since the last call.
    bool takeChanged();

    // Cells that now hold a bright background, which a movie shows dark.
    size_t brightBackgroundCells() const { return brightNow_; }
    // UTF-8 glyphs (or malformed bytes) drawn as '?' for want of a CP437 byte.
    size_t unmappedGlyphs() const { return unmapped_; }
    // Whether something was drawn below MAX_ART_ROWS and dropped.
    bool clipped() const { return clipped_; }
    // Whether the bytes so far showed terminal signs (see ArtTraits).
    bool terminalSigns() const { return terminalSigns_; }

  private:
    enum class State : uint8_t { Ground, Escape, EscIntermediate, CsiParam, CsiIgnore, String };
    struct Param {
        int value;
        bool sub; // joined to the one before by ':'
    };
    static constexpr size_t MAX_PARAMS = 32;

    // One byte outside any sequence: a control, a glyph, or the start of a sequence.
    void ground(uint8_t b);
    // Carries out CR, LF, tab and (by terminal rules) backspace; false for any other byte.
    bool control(uint8_t b);
    // The byte after ESC.
    void escape(uint8_t b);
    // A byte inside a CSI sequence: parameter, marker, intermediate or final.
    void csiByte(uint8_t b);
    // A byte of a UTF-8 glyph (0x80 and up).
    void utf8Byte(uint8_t b);
    // Draws code point `c` (U+0080 on) as its CP437 byte, else '?'.
    void codePoint(char32_t c);
    // Carries out the CSI sequence just ended by `final`.
    void executeCsi(uint8_t final);
    // Carries out SGR with the parameters gathered.
    void sgr();
    // Reads the 38/48 colour at parameter `i`; returns the last parameter it used.
    size_t extendedColour(size_t i, bool foreground);
    // Draws `ch` at the cursor and moves on by the wrap rule.
    void glyph(uint8_t ch);
    // Puts the cursor at (row, col), clamped; cancels a pending wrap.
    void moveTo(int row, int col);
    // Moves to column 1 of the next row; a screen scrolls up at its last row.
    void lineFeed();
    // Blanks columns [from, to) of `row` in the current colours.
    void erase(int row, int from, int to);
    // Blanks rows [from, to).
    void eraseRows(int from, int to);
    // Writes `ch` at (row, col) in the current attributes, keeping the counts.
    void put(int row, int col, uint8_t ch);
    // The cells of `row`; a canvas grows to it when `grow`. Null past the rows kept.
    Cell* rowCells(int row, bool grow);
    // The lowest row the cursor may reach (for a canvas, one past the rows kept).
    int maxRow() const { return options_.screen ? SCREEN_ROWS - 1 : MAX_ART_ROWS; }
    // Parameter `i` of the current sequence, or `fallback` when it was not given.
    int param(size_t i, int fallback) const;

    AnsiOptions options_;
    std::vector<Cell> cells_;     // rows of 80 cells (a ring of 25 rows for a screen)
    std::vector<uint8_t> bright_; // per cell: it holds a bright background
    int rows_ = 0;                // canvas rows drawn
    int origin_ = 0;              // the screen's top row in the ring
    int row_ = 0, col_ = 0, savedRow_ = 0, savedCol_ = 0;
    bool wrapPending_ = false;
    uint8_t fg_ = 7, bg_ = 0;
    // A 256-colour or 24-bit colour, kept whole until a cell takes it: reverse
    // may move it, and text and backgrounds reduce it to different PC colours.
    std::optional<uint32_t> fgRgb_, bgRgb_;
    bool bold_ = false, brightFg_ = false, brightBg_ = false, blink_ = false, reverse_ = false;
    bool ice_ = false;
    bool autowrap_ = true;

    State state_ = State::Ground;
    bool osc_ = false; // the string being skipped is an OSC, which BEL also ends
    Param params_[MAX_PARAMS] = {};
    size_t paramCount_ = 0;
    bool paramStarted_ = false;
    uint8_t private_ = 0;

    char32_t utf8Value_ = 0;
    int utf8Left_ = 0;
    char32_t utf8Min_ = 0;

    size_t brightNow_ = 0, unmapped_ = 0;
    bool clipped_ = false, changed_ = false, terminalSigns_ = false;
};

// Draws the art file `fileBytes` (with any SAUCE record) onto a frame,
// keeping the top 25 rows, by the wrap rule and decoding its signs choose.
Frame ansiToFrame(std::string_view fileBytes);
