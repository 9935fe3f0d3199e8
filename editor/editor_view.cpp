/*
 * Draws the editor's picture. drawEditorScreen starts from the timeline's canvas frame, blanks
 * everything outside the movie's area, then lays on the selection highlight, the floating block,
 * an open picker and the help page in that order, so each later layer covers the earlier.
 * editorLine builds the status row into a vector of cells, and composeEditor pans the view to keep
 * the cursor visible, draws both and sets the line on a spare row or over the shown screen's top
 * or bottom row. Most drawing goes through put, which drops cells that fall off the screen.
 */
#include "editor/editor_view.h"

#include <algorithm>
#include <cstdio>

#include "screen/cp437.h"
#include "screen/fit_text.h"
#include "screen/layout.h"

namespace {

// composeEditor uses the same constants to put the cursor on the chosen glyph. Example: choice 37
// is drawn at row 3+1+37/16 = 6, column 31+1+37%16 = 37.
constexpr int GLYPH_BOX_TOP = 3, GLYPH_BOX_LEFT = 31;   // 18 x 18: 16 x 16 glyphs in a border
// A choice is f*8+b. Example: choice 21 is foreground 2 on background 5, so it is drawn at row
// 7+1+5 = 13, its '[' at column 15+1+2*3 = 22, and composeEditor puts the cursor on the middle
// cell at 15+2+6 = 23.
constexpr int COLOUR_BOX_TOP = 7, COLOUR_BOX_LEFT = 15; // 10 x 50: 8 rows of 16 colours, 3 cells each
// The same colours as EDITOR_LINE_CELL, with bright set.
constexpr Cell BOX{' ', 7, 1, 1};
constexpr Cell MOVIE_BORDER{'+', 0, 0, 1};

// Cells off the screen are dropped without a word, so boxes, text and floating blocks may hang
// over the edge.
void put(Frame& f, int r, int c, const Cell& cell) {
    if (r >= 0 && r < SCREEN_ROWS && c >= 0 && c < SCREEN_COLS) f.at(r, c) = cell;
}

// look is a copy, so setting its glyph per character leaves the caller's cell as it was; each byte
// becomes one cell.
void putText(Frame& f, int r, int c, const std::string& text, Cell look) {
    for (char ch : text) {
        look.ch = uint8_t(ch);
        put(f, r, c++, look);
    }
}

// A single-line box with its title in the top border.
void drawBox(Frame& f, int top, int left, int rows, int cols, const std::string& title) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            bool edgeRow = r == 0 || r == rows - 1, edgeCol = c == 0 || c == cols - 1;
            uint8_t ch = ' ';
            // A cell on both an edge row and an edge column is a corner, and r == 0 and c == 0
            // pick which of the four corner glyphs it gets.
            if (edgeRow && edgeCol)
                ch = r == 0 ? (c == 0 ? 218 : 191) : (c == 0 ? 192 : 217);
            else if (edgeRow)
                ch = 196;
            else if (edgeCol)
                ch = 179;
            Cell cell = BOX;
            cell.ch = ch;
            put(f, top + r, left + c, cell);
        }
    // The title is not cut to the box's width, only to the screen's edge by put.
    putText(f, top, left + 2, title, BOX);
}

// The help of the current mode over the whole screen: its lines in two
// columns, each line's keys, then what they do, cut to the column.
void drawHelp(Frame& f, const EditorHelp& help) {
    // The box covers the whole screen, so nothing of the frame shows through.
    drawBox(f, 0, 0, SCREEN_ROWS, SCREEN_COLS, " " + help.title + " ");
    constexpr int ROWS = SCREEN_ROWS - 2, COL_WIDTH = (SCREEN_COLS - 6) / 2, KEYS_WIDTH = 16;
    Cell keys = BOX, text = BOX;
    text.bright = 0;
    // Lines beyond two full columns are dropped.
    for (size_t i = 0; i < help.lines.size() && i < size_t(2 * ROWS); ++i) {
        // Lines fill the first column from top to bottom and then the second, which starts
        // COL_WIDTH + 2 cells to the right.
        int row = 1 + int(i) % ROWS, col = 2 + int(i) / ROWS * (COL_WIDTH + 2);
        const HelpLine& line = help.lines[i];
        std::string k = line.keys.substr(0, size_t(COL_WIDTH));
        putText(f, row, col, k, keys);
        // The help text starts at KEYS_WIDTH within the column, or one cell past keys that are
        // longer, and is skipped when no room is left.
        int at = std::max(KEYS_WIDTH, int(k.size()) + 1);
        if (at < COL_WIDTH) putText(f, row, col + at, line.help.substr(0, size_t(COL_WIDTH - at)), text);
    }
}

// Colours 8 to 15 become their low three bits with bright set, on the editor line's background.
Cell swatch(uint8_t colour) {
    return Cell{219, uint8_t(colour & 7), EDITOR_LINE_CELL.bg, uint8_t(colour >= 8)};
}

// Whether the cell is outside the movie's area (its width and height).
bool outsideMovie(const MovieData& movie, int row, int col) {
    // The unsigned casts make a negative row or column count as outside the area.
    return uint32_t(col) >= movie.width || uint32_t(row) >= movie.height;
}

// Shows only the movie's area of `f`, as the viewer does: a "+" border in
// dark grey along its right and bottom edges, blank beyond.
void showMovieArea(Frame& f, const MovieData& movie) {
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) {
            if (!outsideMovie(movie, r, c)) continue;
            // Inside cells were skipped already, so `<=` catches just the column at the width and
            // the row at the height. Example: for 40 x 20, column 40 (rows 0 to 20) and row 20
            // (columns 0 to 40) get '+'.
            bool border = uint32_t(c) <= movie.width && uint32_t(r) <= movie.height;
            f.at(r, c) = border ? MOVIE_BORDER : Cell{' ', 7, 0, 0};
        }
}

} // namespace

// Works on the low three bits of each colour. Example: 7 on 1 becomes 1 on 7; 3 on 3 keeps 3 and
// takes background 7-3 = 4.
Cell highlighted(const Cell& c) {
    uint8_t fg = c.fg & 7, bg = c.bg & 7, bright = c.bright ? 1 : 0;
    if (fg != bg) return Cell{c.ch, bg, fg, bright};
    return Cell{c.ch, fg, uint8_t(7 - bg), bright};
}

std::string editorText(const std::string& text) { return cp437FromLocaleText(text); }

void drawEditorScreen(const Document& doc, const Controller& controller, Frame& screen) {
    // The whole screen is replaced on each call, so nothing from the last drawing lingers.
    screen = canvasFrame(controller.timeline, doc);
    showMovieArea(screen, doc.movie);
    if (doc.selecting()) {
        Rect r = doc.selection();
        // The rectangle's bounds are inclusive and are written without put's check, so the
        // selection has to lie on the screen.
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) screen.at(y, x) = highlighted(screen.at(y, x));
    }
    if (doc.floating) {
        const FloatingBlock& f = *doc.floating;
        for (int y = 0; y < f.block.rows; ++y)
            for (int x = 0; x < f.block.cols; ++x) {
                const Cell& c = f.block.at(y, x);
                // A transparent block skips its space and zero cells, so the frame beneath shows
                // through them.
                if (f.transparent && (c.ch == ' ' || c.ch == 0)) continue;
                put(screen, f.row + y, f.col + x, c);
            }
    }
    int choice = controller.pickerChoice();
    // The picker is drawn after the selection and the floating block, so it covers them.
    if (controller.mode() == EditorMode::GlyphPicker) {
        char title[24];
        std::snprintf(title, sizeof title, " glyph %d ", choice);
        drawBox(screen, GLYPH_BOX_TOP, GLYPH_BOX_LEFT, 18, 18, title);
        for (int g = 0; g < 256; ++g) {
            Cell c{uint8_t(g), 7, 0, 0};
            if (g == choice) c = Cell{uint8_t(g), 0, 7, 0};
            put(screen, GLYPH_BOX_TOP + 1 + g / 16, GLYPH_BOX_LEFT + 1 + g % 16, c);
        }
    } else if (controller.mode() == EditorMode::ColourPicker) {
        char title[40];
        // The title shows the foreground as choice/8 and the background as choice%8, matching the
        // grid's f*8+b.
        std::snprintf(title, sizeof title, " colour %d on %d ", choice / 8, choice % 8);
        drawBox(screen, COLOUR_BOX_TOP, COLOUR_BOX_LEFT, 10, 50, title);
        // Each colour takes three cells: brackets around the chosen one, blanks around the rest,
        // and the same glyph in the middle.
        for (int f = 0; f < 16; ++f)
            for (int b = 0; b < 8; ++b) {
                bool chosen = f * 8 + b == choice;
                Cell c{' ', uint8_t(f & 7), uint8_t(b), uint8_t(f >= 8)};
                int r = COLOUR_BOX_TOP + 1 + b, x = COLOUR_BOX_LEFT + 1 + f * 3;
                c.ch = chosen ? '[' : ' ';
                put(screen, r, x, c);
                c.ch = 254;
                put(screen, r, x + 1, c);
                c.ch = chosen ? ']' : ' ';
                put(screen, r, x + 2, c);
            }
    }
    // The help page is drawn last, so it covers every other layer.
    if (controller.helpShown()) drawHelp(screen, editorHelp(controller.keyMode()));
}

std::vector<Cell> editorLine(const Document& doc, const Controller& controller, int width) {
    // A negative width gives an empty line; unwritten cells keep the line's colours.
    std::vector<Cell> line(size_t(std::max(width, 0)), EDITOR_LINE_CELL);
    size_t at = 0;
    auto text = [&](const std::string& s) {
        for (char ch : s) {
            if (at >= line.size()) return;
            line[at++].ch = uint8_t(ch);
        }
    };
    auto cell = [&](const Cell& c) {
        if (at < line.size()) line[at++] = c;
    };
    // A message or question in the rest of the line, its name giving way first.
    auto fitted = [&](const std::string& message, const std::string& name) {
        text(" ");
        text(fitAround(editorText(message), editorText(name), line.size() - at));
        line.resize(std::max(at, std::min(line.size(), size_t(SCREEN_COLS))));
        return line;
    };
    // A question replaces everything on the line, position and colours too.
    if (controller.mode() == EditorMode::Question)
        return fitted(controller.question(), controller.questionName());
    char buf[64];
    // Example: a modified document with the cursor at column 5, row 12 (from 1), in half-block
    // mode on the upper half, gives "*  5,12^ ".
    std::snprintf(buf, sizeof buf, "%c%3d,%-2d%s ", doc.modified() ? '*' : ' ', doc.col + 1, doc.row + 1,
                  doc.halfBlock ? (doc.lower ? "v" : "^") : " ");
    text(buf);
    cell(swatch(doc.fg));
    cell(swatch(doc.bg));
    std::snprintf(buf, sizeof buf, " %2d/%d ", doc.fg, doc.bg);
    text(buf);
    // The brush: the glyph and colours the mouse and Space draw.
    cell(doc.brushCell(doc.brush));
    text(" ");
    // A message takes the place of the glyph set and all that follows it, but the position,
    // colours and brush stay.
    if (!controller.message().empty()) return fitted(controller.message(), controller.messageName());
    std::snprintf(buf, sizeof buf, " %2d ", doc.glyphSetIndex + 1);
    text(buf);
    // Each glyph of the set is written as one byte, so one cell.
    for (uint8_t g : glyphSet(doc.glyphSetIndex)) text(std::string(1, char(g)));
    std::snprintf(buf, sizeof buf, "  %s%s  frame %d of %d", doc.insertMode ? "ins" : "ovr",
                  doc.halfBlock ? " half" : "", doc.frame + 1, doc.frameCount());
    text(buf);
    if (outsideMovie(doc.movie, doc.row, doc.col)) {
        std::snprintf(buf, sizeof buf, "  outside %u x %u", unsigned(doc.movie.width),
                      unsigned(doc.movie.height));
        text(buf);
    }
    text("  " + keyLabel(EDITOR_HELP_KEY) + " keys");
    if (doc.selecting())
        text("  block: c m f e x y, Esc");
    else if (doc.floating)
        text(doc.floating->transparent ? "  Enter stamps (t: opaque)" : "  Enter stamps (t: clear)");
    // Without a message or question the line never exceeds SCREEN_COLS, even on a wider terminal.
    line.resize(std::min(line.size(), size_t(SCREEN_COLS)));
    return line;
}

void composeEditor(const Document& doc, const Controller& controller, int termRows, int termCols,
                   Frame& screen, Canvas& out, int& cursorRow, int& cursorCol) {
    cursorRow = doc.row;
    cursorCol = doc.col;
    int choice = controller.pickerChoice();
    // In a picker the cursor sits on the chosen glyph or colour, with the same arithmetic the
    // drawing uses.
    if (controller.mode() == EditorMode::GlyphPicker) {
        cursorRow = GLYPH_BOX_TOP + 1 + choice / 16;
        cursorCol = GLYPH_BOX_LEFT + 1 + choice % 16;
    } else if (controller.mode() == EditorMode::ColourPicker) {
        cursorRow = COLOUR_BOX_TOP + 1 + choice % 8;
        cursorCol = COLOUR_BOX_LEFT + 2 + choice / 8 * 3;
    }
    bool spare = spareRowsBelow(termRows) > 0;
    // Keeps the cursor in the window, away from a row the line covers.
    ScreenWindow w = screenWindow(termRows, termCols);
    // Without a spare row the line covers a shown row, so one row is held back from where the
    // cursor is kept, when the window has more than one.
    int margin = !spare && w.rows > 1 ? 1 : 0;
    int visibleRows = std::max(w.rows - margin, 1);
    // The pan moves only by the overshoot. Example: window row 10, 20 visible rows, cursor row 32:
    // the view pans by 32-29 = 3 rows.
    if (cursorRow < w.row)
        panBy(cursorRow - w.row, 0, termRows, termCols);
    else if (cursorRow >= w.row + visibleRows)
        panBy(cursorRow - (w.row + visibleRows - 1), 0, termRows, termCols);
    if (cursorCol < w.col)
        panBy(0, cursorCol - w.col, termRows, termCols);
    else if (cursorCol >= w.col + w.cols)
        panBy(0, cursorCol - (w.col + w.cols - 1), termRows, termCols);
    // The window is read again because the panning above moves it, and the line's placement below
    // needs where it is now.
    w = screenWindow(termRows, termCols);

    drawEditorScreen(doc, controller, screen);
    composeScreen(screen, termRows, termCols, out);
    // A terminal too small to show anything gets no editor line.
    if (out.rows == 0 || out.cols == 0) return;
    int lineRow;
    if (spare) {
        lineRow = w.termTop + SCREEN_ROWS;
    } else {
        int top = w.termTop, bottom = w.termTop + w.rows - 1;
        int cursorTerm = w.termTop + cursorRow - w.row;
        // The line goes over the bottom shown row unless the cursor is on it, in which case it
        // goes over the top row.
        lineRow = cursorTerm == bottom ? top : bottom;
    }
    // On a terminal narrower than the screen, the line starts at column 0 and takes the whole
    // width.
    int left = out.cols >= SCREEN_COLS ? w.termLeft : 0;
    std::vector<Cell> line = editorLine(doc, controller, out.cols - left);
    for (size_t c = 0; c < line.size(); ++c) out.at(lineRow, left + int(c)) = line[c];
}
