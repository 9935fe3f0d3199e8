// The movie being edited and everything the editor knows about it: the frame
// shown, the cursor, the colours and glyphs in hand, the modes, the block
// selected or floating, the clipboard and the undo history. Pure: no
// terminal. Every change to cells goes through the history.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/history.h"
#include "movie/reader.h"

inline constexpr int GLYPH_SET_SIZE = 10;
inline constexpr uint8_t FULL_BLOCK = 219;
inline constexpr uint8_t UPPER_HALF = 223;
inline constexpr uint8_t LOWER_HALF = 220;

// The glyph sets F1-F10 and Alt+1-Alt+0 write from: blocks, shades, single
// and double lines, corners, arrows, symbols.
int glyphSetCount();
const std::array<uint8_t, GLYPH_SET_SIZE>& glyphSet(int index);

// An inclusive rectangle of cells.
struct Rect {
    int top = 0, left = 0, bottom = 0, right = 0;
    int rows() const { return bottom - top + 1; }
    int cols() const { return right - left + 1; }
    bool contains(int row, int col) const {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
    bool operator==(const Rect&) const = default;
};

// Cells cut from a frame, row after row.
struct Block {
    int rows = 0, cols = 0;
    std::vector<Cell> cells;
    Cell& at(int row, int col) { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
    const Cell& at(int row, int col) const { return cells[size_t(row) * size_t(cols) + size_t(col)]; }
};

// A block that floats over the frame, its top left at (row, col), until it
// is stamped or dropped.
struct FloatingBlock {
    Block block;
    int row = 0, col = 0;
    bool transparent = false; // spaces are not stamped
};

// The two pixels of a cell in half-block mode: colours 0-15.
struct Pixels {
    uint8_t upper = 0, lower = 0;
};

class Document {
  public:
    // A new movie: one frame of spaces, light grey on black, 80 x 25, no cues.
    static MovieData blankMovie();
    // Edits `movie` (given at least one frame: one blank frame is added to
    // a movie without any).
    explicit Document(MovieData movie);

    MovieData movie;
    // The file the movie came from, and whether saving may write there (a
    // .cmv movie; art and recordings are never written over).
    std::string path;
    bool pathWritable = false;

    int frame = 0;
    // The cursor's cell; in half-block mode, `lower` picks its lower pixel.
    int row = 0, col = 0;
    bool lower = false;
    uint8_t fg = 7; // 0-15: 8-15 are 0-7 with the bright flag
    uint8_t bg = 0; // 0-7
    uint8_t brush = FULL_BLOCK;
    int glyphSetIndex = 0;
    bool insertMode = false;
    bool halfBlock = false;
    // Set while a selection is being made: its other corner is the cursor.
    std::optional<std::pair<int, int>> anchor;
    std::optional<FloatingBlock> floating;
    std::optional<Block> clipboard;
    // Said on the editor line after a half-block paint that had to darken
    // the other half (empty otherwise).
    std::string halfBlockNote;
    History history;

    Frame& current() { return movie.frames[size_t(frame)]; }
    const Frame& current() const { return movie.frames[size_t(frame)]; }
    int frameCount() const { return int(movie.frames.size()); }
    // The cell writes make: `glyph` in the current colours.
    Cell brushCell(uint8_t glyph) const;
    Place place() const;
    // Shows `p`: its frame (when it exists) and cursor.
    void goTo(const Place& p);

    // Unsaved changes: the history is not where the last save left it.
    bool modified() const { return history.state() != savedState_; }
    // Notes the movie as saved: what discardUnsaved() goes back to.
    void markSaved();
    // The movie as last saved, or as given when never saved: what is left
    // once unsaved changes are thrown away.
    const MovieData& savedMovie() const { return savedMovie_; }

    // One undo step around several calls (opens nest).
    void beginStep();
    void endStep();
    // Sets a cell of frame `f`, recorded in the open step (or in a step of
    // its own); a cell set to what it holds records nothing.
    void setCell(int f, int r, int c, const Cell& cell);

    // Moving: by cells, or by pixels in half-block mode; clamped to the frame.
    void moveCursor(int dRows, int dCols);
    void home() { col = 0; }
    void end() { col = SCREEN_COLS - 1; }
    // Column 0 of the next row.
    void newline();

    // Writing, each one undo step.
    // Writes `glyph` at the cursor in the current colours (shifting the
    // rest of the row right in insert mode), then moves right, stopping at
    // the last column.
    void write(uint8_t glyph);
    // Moves left and blanks that cell.
    void backspace();
    // Blanks the cell under the cursor; in insert mode the rest of the row
    // shifts left.
    void deleteCell();
    // The glyph `index` (0-9) of the current set.
    uint8_t setGlyph(int index) const { return glyphSet(glyphSetIndex)[size_t(index)]; }
    void stepGlyphSet(int delta);

    // Colours.
    void stepForeground(int delta);
    void stepBackground(int delta);
    // Takes glyph and colours from the cell under the cursor (the pixel's
    // colour, in half-block mode).
    void pickUp();
    // Takes the colours of the cell at (r, c) (the upper pixel's, in
    // half-block mode).
    void pickColoursAt(int r, int c);

    // Blocks.
    void startSelection();
    bool selecting() const { return anchor.has_value(); }
    // The selection: from the anchor to the cursor.
    Rect selection() const;
    void cancelSelection() { anchor.reset(); }
    // On the selection, each ending it: copy or move it into a floating
    // block at its place; fill it with the brush; erase it; flip it
    // left-right (`horizontal`) or top-bottom.
    void copySelection();
    void moveSelection();
    // Copies the selection to the clipboard, or copies it there and erases
    // it (one undo step), ending the selection; nothing floats.
    void copyToClipboard();
    void cutToClipboard();
    void fillSelection();
    void eraseSelection();
    void flipSelection(bool horizontal);
    // The floating block: moved with the cursor, stamped, dropped; the
    // clipboard floats again at the cursor.
    void moveFloating(int dRows, int dCols);
    void stampFloating();
    // Drops the floating block; a moved block's erase stays.
    void dropFloating();
    // Drops the floating block; a moved block goes back where it was, as
    // if it had never moved (no undo step), the cursor with it.
    void putBackFloating();
    bool floatClipboard();

    // Half-block mode: the frame as 80 x 50 pixels.
    void toggleHalfBlock();
    Pixels pixelsAt(int r, int c) const;
    // Paints pixel (pixelRow 0-49, c) in the foreground colour.
    void paintPixel(int pixelRow, int c);

    // Mouse strokes: one undo step from press to release, every cell
    // between two points drawn.
    void beginStroke(int r, int c);
    void strokeTo(int r, int c);
    void endStroke();
    bool stroking() const { return stroke_.has_value(); }

    bool undo();
    bool redo();

  private:
    // Draws the brush, or the pixel in half-block mode, at (r, c).
    void dab(int r, int c);
    Cell blank() const;

    uint32_t savedState_ = 0;
    MovieData savedMovie_;
    // A moved block floats inside the step that erased its cells.
    bool floatingOpen_ = false;
    int movedFromRow_ = 0, movedFromCol_ = 0;   // where a moved block was lifted from
    std::optional<std::pair<int, int>> stroke_; // the last point drawn
};
