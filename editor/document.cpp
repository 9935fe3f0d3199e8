/*
 * Implements every editing action on a Document by routing each cell change through setCell, which
 * records it into the history's open step. Repeated sets of one cell merge, and a one-cell change
 * grows into a many-cell change when a second cell is set. Multi-cell actions wrap their setCell
 * calls in beginStep/endStep so they undo as one step. A moved selection leaves its step open
 * until the floating block is stamped, dropped or put back, and a mouse stroke holds a step from
 * press to release. Half-block mode reads and writes each cell as two stacked pixels built from
 * the half and full block glyphs.
 */
#include "editor/document.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "screen/cp437.h"

namespace {

// Twelve sets of GLYPH_SET_SIZE codes each; glyphSet clamps its index into this range, so an index
// below 0 gives the first set and one past the end gives the last.
constexpr std::array<std::array<uint8_t, GLYPH_SET_SIZE>, 12> GLYPH_SETS{{
    {176, 177, 178, 219, 223, 220, 221, 222, 254, 250}, // blocks and shades
    {218, 191, 192, 217, 196, 179, 195, 180, 194, 193}, // single lines
    {201, 187, 200, 188, 205, 186, 204, 185, 203, 202}, // double lines
    {213, 184, 212, 190, 205, 179, 198, 181, 209, 207}, // double across, single down
    {214, 183, 211, 189, 196, 186, 199, 182, 210, 208}, // single across, double down
    {197, 206, 215, 216, 196, 205, 179, 186, 254, 249}, // crossings
    {32, 176, 177, 178, 219, 220, 223, 221, 222, 254},  // shades, space first
    {24, 25, 26, 27, 18, 29, 30, 31, 16, 17},           // arrows and pointers
    {1, 2, 3, 4, 5, 6, 14, 15, 11, 12},                 // symbols
    {7, 8, 9, 10, 249, 250, 254, 248, 19, 20},          // dots and marks
    {224, 225, 226, 227, 228, 229, 230, 231, 232, 233}, // Greek
    {241, 242, 243, 244, 245, 246, 247, 251, 252, 253}, // mathematics
}};

// One cell set: most steps are one typed glyph, so it is kept in 24 bytes.
struct CellEdit {
    // Narrowed from setCell's int arguments, which are range-checked there first.
    int16_t frame;
    uint8_t row, col;
    Cell before, after;
    // Compares position only, never contents, so two edits of one cell with different values still
    // count as the same cell.
    bool sameCell(const CellEdit& o) const { return frame == o.frame && row == o.row && col == o.col; }
    // An edit whose frame index is no longer below the document's frame count is skipped, so undo
    // or redo into a frame that is gone does nothing.
    void put(Document& doc, const Cell& cell) const {
        if (frame < doc.frameCount()) doc.movie.frames[size_t(frame)].at(row, col) = cell;
    }
};

// The change setCell records for the first cell of a step; it is replaced by a CellsChange as soon
// as a second, different cell is set in the same open step.
class CellChange final : public Change {
  public:
    explicit CellChange(const CellEdit& e) : edit(e) {}
    void undo(Document& doc) override { edit.put(doc, edit.before); }
    void redo(Document& doc) override { edit.put(doc, edit.after); }
    size_t bytes() const override { return sizeof(*this); }
    CellEdit edit;
};
static_assert(sizeof(CellChange) <= 24);

// Several cells set in one step; a cell set twice keeps its first "before".
class CellsChange final : public Change {
  public:
    explicit CellsChange(const CellEdit& first) { edits_.push_back(first); }
    // A later set of a cell already held replaces only its after, so undo restores the value from
    // before the step's first set: a cell 'a' written 'b' then 'c' keeps before 'a', after 'c'.
    void add(const CellEdit& e) {
        for (CellEdit& m : edits_)
            if (m.sameCell(e)) {
                m.after = e.after;
                return;
            }
        edits_.push_back(e);
    }
    void undo(Document& doc) override {
        for (auto it = edits_.rbegin(); it != edits_.rend(); ++it) it->put(doc, it->before);
    }
    void redo(Document& doc) override {
        for (const CellEdit& e : edits_) e.put(doc, e.after);
    }
    // Counts the vector's capacity, not its size, so reserved but unused slots are charged to the
    // history too.
    size_t bytes() const override { return sizeof(*this) + edits_.capacity() * sizeof(CellEdit); }

  private:
    std::vector<CellEdit> edits_;
};

// Expects lo <= hi: clampTo(-3, 0, 24) gives 0 and clampTo(30, 0, 24) gives 24.
int clampTo(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

// Colour 0-15 of a cell's foreground.
uint8_t foregroundOf(const Cell& c) { return uint8_t((c.fg & 7) | (c.bright ? 8 : 0)); }

} // namespace

int glyphSetCount() { return int(GLYPH_SETS.size()); }

const std::array<uint8_t, GLYPH_SET_SIZE>& glyphSet(int index) {
    return GLYPH_SETS[size_t(clampTo(index, 0, glyphSetCount() - 1))];
}

// Only frameCount and one frame are set; every other MovieData field keeps its default value.
MovieData Document::blankMovie() {
    MovieData m;
    m.frameCount = 1;
    Frame f;
    for (auto& column : f.cells)
        for (Cell& c : column) c = Cell{' ', 7, 0, 0};
    m.frames.push_back(f);
    return m;
}

// savedMovie_ copies the movie before the body runs, so it keeps a frameless movie as given;
// frameCount is then overwritten with the real number of frames, whatever the data said.
Document::Document(MovieData data) : movie(std::move(data)), savedMovie_(movie) {
    if (movie.frames.empty()) movie.frames = blankMovie().frames;
    movie.frameCount = int32_t(movie.frames.size());
}

void Document::markSaved() {
    // modified() later compares the history's state with this one, so undoing back to this point
    // counts as unmodified again.
    savedState_ = history.state();
    savedMovie_ = movie;
}

Cell Document::brushCell(uint8_t glyph) const {
    // fg 0-15 is split into its low three bits and the bright flag: fg 12 gives colour 4, bright
    // 1.
    return Cell{glyph, uint8_t(fg & 7), uint8_t(bg & 7), uint8_t(fg >= 8)};
}

Cell Document::blank() const { return brushCell(' '); }

Place Document::place() const { return Place{frame, row, col, lower}; }

void Document::goTo(const Place& p) {
    // A frame out of range leaves the current frame shown; row and column are clamped, and the
    // lower pixel is picked only while half-block mode is on.
    if (p.frame >= 0 && p.frame < frameCount()) frame = p.frame;
    row = clampTo(p.row, 0, SCREEN_ROWS - 1);
    col = clampTo(p.col, 0, SCREEN_COLS - 1);
    lower = halfBlock && p.lower;
}

// The cursor place is handed to the history when a step opens and when it closes; undo and redo
// move the cursor to the Place the history gives back.
void Document::beginStep() { history.open(place()); }

void Document::endStep() { history.close(place()); }

void Document::setCell(int f, int r, int c, const Cell& cell) {
    // Cells off the frame are ignored silently, which lets stamps and strokes that hang past an
    // edge draw only their visible part.
    if (f < 0 || f >= frameCount() || r < 0 || r >= SCREEN_ROWS || c < 0 || c >= SCREEN_COLS) return;
    Cell& target = movie.frames[size_t(f)].at(r, c);
    if (target == cell) return;
    CellEdit e{int16_t(f), uint8_t(r), uint8_t(c), target, cell};
    // The frame is changed before recording, so the recorded edit holds both the old and the new
    // cell.
    target = cell;
    Change* last = history.openLast();
    // dynamic_cast yields null for a null last change or one of another type, so those fall
    // through to a fresh CellChange.
    if (auto* cells = dynamic_cast<CellsChange*>(last)) {
        cells->add(e);
    } else if (auto* one = dynamic_cast<CellChange*>(last)) {
        // The same cell set again in one step only updates its after, so overwriting a cell twice
        // stays a single edit.
        if (one->edit.sameCell(e)) {
            one->edit.after = e.after;
            return;
        }
        // A second, different cell turns the single edit into a many-cell change seeded with the
        // first edit, put in its place.
        auto cells = std::make_unique<CellsChange>(one->edit);
        cells->add(e);
        history.replaceOpenLast(std::move(cells));
    } else {
        history.record(std::make_unique<CellChange>(e));
    }
}

void Document::moveCursor(int dRows, int dCols) {
    col = clampTo(col + dCols, 0, SCREEN_COLS - 1);
    if (!halfBlock) {
        row = clampTo(row + dRows, 0, SCREEN_ROWS - 1);
        return;
    }
    // Half-block rows count as pixel rows 0-49: from row 3 lower pixel, dRows -1 gives pixel 7 - 1
    // = 6, which is row 3 upper pixel. Columns move by whole cells in both modes.
    int pixel = clampTo(row * 2 + (lower ? 1 : 0) + dRows, 0, SCREEN_ROWS * 2 - 1);
    row = pixel / 2;
    lower = pixel % 2 == 1;
}

void Document::newline() {
    col = 0;
    lower = false;
    // On the last row the cursor stays there, moving only to column 0.
    row = std::min(row + 1, SCREEN_ROWS - 1);
}

void Document::write(uint8_t glyph) {
    beginStep();
    // Shifts from the right end toward the cursor, each cell taking its left neighbour; going
    // right to left reads cells not yet overwritten, and the last column's old content falls off
    // the row.
    if (insertMode)
        for (int c = SCREEN_COLS - 1; c > col; --c) setCell(frame, row, c, current().at(row, c - 1));
    setCell(frame, row, col, brushCell(glyph));
    // At the last column the cursor stays put, so further writes overwrite that same cell.
    col = std::min(col + 1, SCREEN_COLS - 1);
    endStep();
}

void Document::backspace() {
    // At column 0 nothing changes and no step is opened.
    if (col == 0) return;
    beginStep();
    --col;
    setCell(frame, row, col, blank());
    endStep();
}

void Document::deleteCell() {
    beginStep();
    if (insertMode) {
        // Each cell from the cursor takes its right neighbour, then the freed last column is
        // blanked.
        for (int c = col; c < SCREEN_COLS - 1; ++c) setCell(frame, row, c, current().at(row, c + 1));
        setCell(frame, row, SCREEN_COLS - 1, blank());
    } else {
        setCell(frame, row, col, blank());
    }
    endStep();
}

void Document::stepGlyphSet(int delta) {
    int n = glyphSetCount();
    // Adding n before the second modulo wraps negative steps: index 0, delta -1, n 12 gives ((-1 %
    // 12) + 12) % 12 = 11.
    glyphSetIndex = ((glyphSetIndex + delta) % n + n) % n;
}

// The foreground wraps within 0-15 and the background within 0-7, the same way as glyph sets.
void Document::stepForeground(int delta) { fg = uint8_t(((fg + delta) % 16 + 16) % 16); }

void Document::stepBackground(int delta) { bg = uint8_t(((bg + delta) % 8 + 8) % 8); }

void Document::pickUp() {
    // In half-block mode only the pixel's colour is taken; brush and background stay as they were.
    if (halfBlock) {
        Pixels p = pixelsAt(row, col);
        fg = lower ? p.lower : p.upper;
        return;
    }
    const Cell& c = current().at(row, col);
    brush = c.ch;
    fg = foregroundOf(c);
    bg = uint8_t(c.bg & 7);
}

void Document::pickColoursAt(int r, int c) {
    if (r < 0 || r >= SCREEN_ROWS || c < 0 || c >= SCREEN_COLS) return;
    // Only the upper pixel's colour is taken in half-block mode, and the background is left alone.
    if (halfBlock) {
        fg = pixelsAt(r, c).upper;
        return;
    }
    const Cell& cell = current().at(r, c);
    fg = foregroundOf(cell);
    bg = uint8_t(cell.bg & 7);
}

void Document::startSelection() {
    // Any floating block is discarded without being stamped.
    floating.reset();
    anchor = std::make_pair(row, col);
}

Rect Document::selection() const {
    // Without an anchor the selection is the cursor's cell alone; otherwise corners are ordered,
    // so dragging up or left gives the same rectangle.
    if (!anchor) return Rect{row, col, row, col};
    return Rect{std::min(anchor->first, row), std::min(anchor->second, col), std::max(anchor->first, row),
                std::max(anchor->second, col)};
}

namespace {

// Cells are pushed row after row, matching Block::at's row * cols + col indexing.
Block cut(const Frame& f, const Rect& r) {
    Block b{r.rows(), r.cols(), {}};
    b.cells.reserve(size_t(b.rows) * size_t(b.cols));
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) b.cells.push_back(f.at(y, x));
    return b;
}

} // namespace

void Document::copySelection() {
    if (!anchor) return;
    Rect r = selection();
    clipboard = cut(current(), r);
    // The frame is not changed: the copy floats over its own source until moved and stamped.
    floating = FloatingBlock{*clipboard, r.top, r.left, false};
    anchor.reset();
    row = r.top;
    col = r.left;
}

void Document::moveSelection() {
    if (!anchor) return;
    Rect r = selection();
    clipboard = cut(current(), r);
    // The step opened here is not closed: floatingOpen_ keeps it open so stampFloating closes it
    // after the stamp, making erase and stamp one undo step, while putBackFloating abandons it.
    beginStep();
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) setCell(frame, y, x, blank());
    anchor.reset();
    row = r.top;
    col = r.left;
    // The erase and the stamp that ends the move are one step.
    floating = FloatingBlock{*clipboard, r.top, r.left, false};
    floatingOpen_ = true;
    movedFromRow_ = r.top;
    movedFromCol_ = r.left;
}

void Document::copyToClipboard() {
    if (!anchor) return;
    clipboard = cut(current(), selection());
    anchor.reset();
}

void Document::cutToClipboard() {
    if (!anchor) return;
    // cut leaves the anchor set, so eraseSelection blanks the same rectangle in one step and then
    // ends the selection.
    clipboard = cut(current(), selection());
    eraseSelection();
}

void Document::fillSelection() {
    if (!anchor) return;
    Rect r = selection();
    beginStep();
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) setCell(frame, y, x, brushCell(brush));
    endStep();
    anchor.reset();
}

void Document::eraseSelection() {
    if (!anchor) return;
    Rect r = selection();
    beginStep();
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) setCell(frame, y, x, blank());
    endStep();
    anchor.reset();
}

void Document::flipSelection(bool horizontal) {
    if (!anchor) return;
    Rect r = selection();
    // Reads come from a copy, so cells already rewritten by the flip never feed later reads.
    Block b = cut(current(), r);
    beginStep();
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.cols; ++x) {
            // A left-right flip (horizontal) reverses columns: with 4 columns, x 0 takes source
            // column 3; a top-bottom flip reverses rows instead. Each glyph goes through
            // mirroredGlyph with the same direction.
            int sy = horizontal ? y : b.rows - 1 - y;
            int sx = horizontal ? b.cols - 1 - x : x;
            Cell c = b.at(sy, sx);
            c.ch = mirroredGlyph(c.ch, horizontal);
            setCell(frame, r.top + y, r.left + x, c);
        }
    endStep();
    anchor.reset();
}

void Document::moveFloating(int dRows, int dCols) {
    if (!floating) return;
    // The block may hang off the top or left by all but one row or column: a 3-row block reaches
    // row -2, keeping its last row on the frame. The cursor follows, clamped to the frame.
    floating->row = clampTo(floating->row + dRows, 1 - floating->block.rows, SCREEN_ROWS - 1);
    floating->col = clampTo(floating->col + dCols, 1 - floating->block.cols, SCREEN_COLS - 1);
    row = clampTo(floating->row, 0, SCREEN_ROWS - 1);
    col = clampTo(floating->col, 0, SCREEN_COLS - 1);
}

void Document::stampFloating() {
    if (!floating) return;
    const FloatingBlock& f = *floating;
    beginStep();
    for (int y = 0; y < f.block.rows; ++y)
        for (int x = 0; x < f.block.cols; ++x) {
            const Cell& c = f.block.at(y, x);
            // A transparent block leaves spaces and code 0 unstamped, so the frame shows through
            // them.
            if (f.transparent && (c.ch == ' ' || c.ch == 0)) continue;
            setCell(frame, f.row + y, f.col + x, c);
        }
    endStep();
    // The second endStep closes the step moveSelection left open, after the stamp's own nested
    // step.
    if (floatingOpen_) {
        endStep();
        floatingOpen_ = false;
    }
    floating.reset();
}

void Document::dropFloating() {
    floating.reset();
    if (floatingOpen_) {
        // Closing the open step keeps a moved block's erase as an undo step of its own.
        endStep();
        floatingOpen_ = false;
    }
}

void Document::putBackFloating() {
    if (!floatingOpen_) {
        dropFloating();
        return;
    }
    floating.reset();
    floatingOpen_ = false;
    // The open step holding the erase is abandoned instead of closed, and the cursor returns to
    // where the block was lifted.
    history.abandon(*this);
    row = movedFromRow_;
    col = movedFromCol_;
}

bool Document::floatClipboard() {
    if (!clipboard) return false;
    anchor.reset();
    // Any block floating now is dropped first, closing a moved block's step, before the clipboard
    // floats at the cursor.
    dropFloating();
    floating = FloatingBlock{*clipboard, row, col, false};
    return true;
}

void Document::toggleHalfBlock() {
    halfBlock = !halfBlock;
    lower = false;
    halfBlockNote.clear();
}

// A cell reads as its colours over the glyph's halves: a lower-half glyph in colour 4 bright on
// background 1 gives upper 1, lower 12.
Pixels Document::pixelsAt(int r, int c) const {
    const Cell& cell = current().at(r, c);
    uint8_t f = foregroundOf(cell), b = uint8_t(cell.bg & 7);
    switch (cell.ch) {
    case UPPER_HALF: return {f, b};
    case LOWER_HALF: return {b, f};
    case FULL_BLOCK: return {f, f};
    case 0:
    case ' ':
    case 255: return {b, b};
    default: return {f, b}; // any other glyph reads as its foreground over its background
    }
}

// Pixels outside the 80 x 50 grid are ignored. The note is cleared on every paint, so it only
// describes the latest one.
void Document::paintPixel(int pixelRow, int c) {
    if (pixelRow < 0 || pixelRow >= SCREEN_ROWS * 2 || c < 0 || c >= SCREEN_COLS) return;
    int r = pixelRow / 2;
    bool isLower = pixelRow % 2 == 1;
    Pixels p = pixelsAt(r, c);
    (isLower ? p.lower : p.upper) = fg;
    halfBlockNote.clear();
    // A cell has one foreground, the only colour that can be bright, so two different bright
    // pixels cannot both stay bright: painting lower 10 under upper 12 leaves upper 4.
    if (p.upper >= 8 && p.lower >= 8 && p.upper != p.lower) {
        // Only a foreground can be bright: the half not painted keeps its hue, dark.
        (isLower ? p.upper : p.lower) &= 7;
        halfBlockNote = "bright on bright: other half dark";
    }
    // Equal pixels become a space in a dark colour or a bright full block; a bright lower pixel
    // becomes a lower-half glyph in that colour over the upper; otherwise an upper-half glyph over
    // a lower that is dark here.
    Cell cell;
    if (p.upper == p.lower)
        cell = p.upper < 8 ? Cell{' ', 7, p.upper, 0} : Cell{FULL_BLOCK, uint8_t(p.upper & 7), 0, 1};
    else if (p.lower >= 8)
        cell = Cell{LOWER_HALF, uint8_t(p.lower & 7), p.upper, 1};
    else
        cell = Cell{UPPER_HALF, uint8_t(p.upper & 7), p.lower, uint8_t(p.upper >= 8)};
    setCell(frame, r, c, cell);
}

void Document::dab(int r, int c) {
    if (halfBlock) {
        // Coordinates are cell rows, so in half-block mode a dab fills both pixels of the cell
        // with the foreground.
        paintPixel(r * 2, c);
        paintPixel(r * 2 + 1, c);
    } else {
        setCell(frame, r, c, brushCell(brush));
    }
}

void Document::beginStroke(int r, int c) {
    // A stroke still in progress is ended first; a press outside the frame then starts none and
    // opens no step.
    if (stroke_) endStroke();
    if (r < 0 || r >= SCREEN_ROWS || c < 0 || c >= SCREEN_COLS) return;
    beginStep();
    stroke_ = std::make_pair(r, c);
    dab(r, c);
}

void Document::strokeTo(int r, int c) {
    if (!stroke_) return;
    // Points outside the frame are clamped to its edge, so dragging past it draws along the
    // border.
    r = clampTo(r, 0, SCREEN_ROWS - 1);
    c = clampTo(c, 0, SCREEN_COLS - 1);
    // Every cell on the line from the last point, so a fast drag leaves no gaps.
    int r0 = stroke_->first, c0 = stroke_->second;
    int dr = std::abs(r - r0), dc = std::abs(c - c0);
    int sr = r0 < r ? 1 : -1, sc = c0 < c ? 1 : -1;
    // Stepwise line walk that skips the start, drawn earlier: from (0,0) to (1,3), dr 1, dc 3, err
    // starts 2 and the dabs land on (0,1), (1,2), (1,3).
    int err = dc - dr;
    while (r0 != r || c0 != c) {
        int e2 = 2 * err;
        if (e2 > -dr) {
            err -= dr;
            c0 += sc;
        }
        if (e2 < dc) {
            err += dc;
            r0 += sr;
        }
        dab(r0, c0);
    }
    stroke_ = std::make_pair(r, c);
}

void Document::endStroke() {
    if (!stroke_) return;
    stroke_.reset();
    endStep();
}

bool Document::undo() {
    // A stroke or a moved block's open step is closed first, so undo takes back the whole step,
    // the block's erase included. Returns false when the history has nothing to undo.
    if (stroke_) endStroke();
    if (floatingOpen_) dropFloating();
    Place p;
    if (!history.undo(*this, p)) return false;
    goTo(p);
    return true;
}

bool Document::redo() {
    // Redo is refused while a stroke or a moved block holds a step open, where undo would close
    // them instead.
    if (stroke_ || floatingOpen_) return false;
    Place p;
    if (!history.redo(*this, p)) return false;
    goTo(p);
    return true;
}
