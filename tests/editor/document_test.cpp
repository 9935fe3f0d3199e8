// The document model: writing and insert mode, every block operation, the
// half-block cell rules, strokes, undo and redo over a random mix of edits,
// and a save read back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "editor/document.h"
#include "movie/writer.h"

namespace {

// The glyphs of row `r`, columns 0 to n-1.
std::string rowText(const Document& d, int r, int n = 8) {
    // Each cell's glyph byte becomes one char, so blank cells show as spaces; with the default
    // width of 8, the text "abcdef" reads back as "abcdef  ".
    std::string s;
    for (int c = 0; c < n; ++c) s += char(d.current().at(r, c).ch);
    return s;
}

// A document whose frame holds `lines` from the top left, 7 on 0.
Document withText(const std::vector<std::string>& lines) {
    // Only the glyph bytes are set, so every written cell keeps the blank movie's colours of
    // foreground 7, background 0 and fourth field 0.
    Document d(Document::blankMovie());
    for (size_t r = 0; r < lines.size(); ++r)
        for (size_t c = 0; c < lines[r].size(); ++c) d.current().at(int(r), int(c)).ch = uint8_t(lines[r][c]);
    return d;
}

// Movies count as equal when their serialized bytes match, so this equality covers exactly what
// serializeMovie writes.
bool sameMovie(const MovieData& a, const MovieData& b) { return serializeMovie(a) == serializeMovie(b); }

TEST(DocumentTest, ANewMovieIsOneBlankFrameInLightGreyOnBlack) {
    Document d(Document::blankMovie());
    ASSERT_EQ(d.frameCount(), 1);
    EXPECT_EQ(d.movie.width, 80u);
    EXPECT_EQ(d.movie.height, 25u);
    EXPECT_TRUE(d.movie.cues.empty());
    // The bottom-right cell at (24, 79) being a space in colour 7 on 0 shows that the whole 80 by
    // 25 frame is filled.
    EXPECT_EQ(d.current().at(24, 79), (Cell{' ', 7, 0, 0}));
    EXPECT_EQ(d.brush, FULL_BLOCK);
    EXPECT_EQ(glyphSet(0), (std::array<uint8_t, 10>{176, 177, 178, 219, 223, 220, 221, 222, 254, 250}));
    EXPECT_GE(glyphSetCount(), 10);
    EXPECT_FALSE(d.modified());
}

TEST(DocumentTest, WritingOverwritesOrInsertsAndStopsAtTheLastColumn) {
    Document d = withText({"abcdef"});
    d.fg = 12;
    d.bg = 1;
    // The cursor starts at (0, 0), so 'X' overwrites 'a'. Foreground 12 is stored as colour 4 with
    // the fourth field set to 1, which is 12 minus 8 plus a flag.
    d.write('X');
    EXPECT_EQ(rowText(d, 0), "Xbcdef  ");
    EXPECT_EQ(d.current().at(0, 0), (Cell{'X', 4, 1, 1}));
    d.insertMode = true;
    // After 'X' the cursor is at column 1, so in insert mode 'Y' pushes "bcdef" one place right.
    d.write('Y');
    EXPECT_EQ(rowText(d, 0), "XYbcdef ");
    d.deleteCell(); // under the cursor, the rest shifting left
    EXPECT_EQ(rowText(d, 0), "XYcdef  ");
    d.insertMode = false;
    // In overwrite mode, backspace moves the cursor from column 2 back to column 1 and blanks that
    // cell without shifting the row, so "XYcdef" becomes "X cdef".
    d.backspace();
    EXPECT_EQ(rowText(d, 0), "X cdef  ");
    EXPECT_EQ(d.col, 1);
    d.col = 78;
    // From column 78, 'V' lands at 78 and 'Z' at 79. The cursor then stays at 79, so 'W'
    // overwrites 'Z' rather than wrapping.
    d.write('V');
    d.write('Z');
    d.write('W');
    EXPECT_EQ(d.col, 79);
    EXPECT_EQ(d.current().at(0, 79).ch, 'W');
    // Insert mode pushes the row's last cell off the edge.
    d.insertMode = true;
    d.col = 0;
    // Inserting at column 0 shifts every cell one place right: 'V' moves from 78 to 79 and 'W'
    // drops off the edge.
    d.write('Q');
    EXPECT_EQ(d.current().at(0, 79).ch, 'V');
}

TEST(DocumentTest, ColoursStepThroughSixteenForegroundsAndEightBackgrounds) {
    Document d(Document::blankMovie());
    for (int i = 0; i < 9; ++i) d.stepForeground(+1);
    EXPECT_EQ(d.fg, 0); // 7 + 9 wraps past 15
    // Stepping back from 0 wraps to 15, the top of the sixteen foregrounds.
    d.stepForeground(-1);
    EXPECT_EQ(d.fg, 15);
    // The background starts at 0 and wraps back to 7, so only eight backgrounds are reachable.
    d.stepBackground(-1);
    EXPECT_EQ(d.bg, 7);
    d.current().at(3, 4) = Cell{177, 5, 2, 1};
    d.row = 3;
    d.col = 4;
    // pickUp takes the brush from the cell's glyph and the foreground from its colour. Stored
    // colour 5 with the flag set to 1 gives 13, the reverse of the split that write makes.
    d.pickUp();
    EXPECT_EQ(d.brush, 177);
    EXPECT_EQ(d.fg, 13);
    EXPECT_EQ(d.bg, 2);
}

// Each case pairs a name printed on failure, an action run on the prepared selection, and the
// expected text of the first three rows.
struct BlockCase {
    const char* what;
    void (*act)(Document&);
    std::vector<std::string> expected;
};

TEST(DocumentTest, BlockOperations) {
    // Select rows 0-1, columns 1-3 of "abcd" / "efgh", then act.
    const BlockCase cases[] = {
        {"fill with the brush",
         [](Document& d) {
             d.brush = '#';
             d.fillSelection();
         },
         {"a###    ", "e###    ", "        "}},
        {"erase", [](Document& d) { d.eraseSelection(); }, {"a       ", "e       ", "        "}},
        {"flip left-right", [](Document& d) { d.flipSelection(true); }, {"adcb    ", "ehgf    ", "        "}},
        {"flip top-bottom",
         [](Document& d) { d.flipSelection(false); },
         {"afgh    ", "ebcd    ", "        "}},
        {"copy, float down and stamp",
         [](Document& d) {
             // The copy leaves the source in place. Floating it one row down stamps "bcd" over row
             // 1 and "fgh" over row 2, both at columns 1 to 3.
             d.copySelection();
             d.moveFloating(1, 0);
             d.stampFloating();
         },
         {"abcd    ", "ebcd    ", " fgh    "}},
        {"move right by two",
         [](Document& d) {
             // Moving lifts the cells and leaves blanks behind. Two columns right, the block lands
             // at columns 3 to 5.
             d.moveSelection();
             d.moveFloating(0, 2);
             d.stampFloating();
         },
         {"a  bcd  ", "e  fgh  ", "        "}},
        {"a transparent stamp keeps what lies under spaces",
         [](Document& d) {
             // Blanking column 2 here is a direct cell edit, so it is not an undo step. The copied
             // block's top row becomes "b d".
             d.current().at(0, 2).ch = ' ';
             d.copySelection();
             d.floating->transparent = true;
             // One row down and one left puts the block at rows 1 and 2, columns 0 to 2. The space
             // at (1, 1) keeps the 'f' under it, so row 1 reads "bfdh" and row 2 reads "fgh".
             d.moveFloating(1, -1);
             d.stampFloating();
         },
         {"ab d    ", "bfdh    ", "fgh     "}},
        {"a dropped move leaves the cells erased",
         [](Document& d) {
             d.moveSelection();
             // Dropping a moved block keeps the erase made when it was lifted.
             d.dropFloating();
         },
         {"a       ", "e       ", "        "}},
        {"the clipboard floats again at the cursor",
         [](Document& d) {
             d.copySelection();
             // Dropping the float leaves the copy on the clipboard. floatClipboard then places it
             // with its top left at the cursor, (2, 4), so "bcd" lands at columns 4 to 6 of row 2.
             d.dropFloating();
             d.row = 2;
             d.col = 4;
             ASSERT_TRUE(d.floatClipboard());
             d.stampFloating();
         },
         {"abcd    ", "efgh    ", "    bcd "}},
    };
    for (const auto& c : cases) {
        Document d = withText({"abcd", "efgh"});
        // The anchor is (0, 1). Moving by (1, 2) puts the far corner at (1, 3), giving the
        // selection rows 0 to 1 and columns 1 to 3.
        d.col = 1;
        d.startSelection();
        d.moveCursor(1, 2);
        EXPECT_EQ(d.selection(), (Rect{0, 1, 1, 3})) << c.what;
        c.act(d);
        // Every case must end with no selection and nothing floating, whether it ends by stamping,
        // dropping or a plain block edit.
        EXPECT_FALSE(d.selecting()) << c.what;
        EXPECT_FALSE(d.floating) << c.what;
        EXPECT_EQ((std::vector<std::string>{rowText(d, 0), rowText(d, 1), rowText(d, 2)}), c.expected)
            << c.what;
        // Each operation is one undo step.
        ASSERT_TRUE(d.undo()) << c.what;
        // After one undo the text is back to "abcd"/"efgh". The exception is the transparent case,
        // the only name with 't' at index 2, whose direct blank at (0, 2) was never recorded and
        // so stays. The second undo must fail because the setup edits are outside history.
        EXPECT_EQ(rowText(d, 0) + rowText(d, 1),
                  std::string("abcd    efgh    ").replace(2, 1, c.what[2] == 't' ? " " : "c"))
            << c.what;
        EXPECT_FALSE(d.undo()) << c.what;
    }
}

TEST(DocumentTest, HalfBlockCellsShowBothPixels) {
    Document d(Document::blankMovie());
    // In half-block mode each cell holds two pixels: pixel row 0 is the upper half and pixel row 1
    // the lower half.
    d.toggleHalfBlock();
    struct Paint {
        int pixelRow;
        uint8_t fg;
        Cell expected;
        bool darkened;
    };
    // One cell (row 0, column 0), painted pixel after pixel.
    const Paint steps[] = {
        {0, 4, {UPPER_HALF, 4, 0, 0}, false},  // red over black
        {1, 4, {' ', 7, 4, 0}, false},         // both red: a space on red
        {1, 12, {LOWER_HALF, 4, 4, 1}, false}, // bright red below dark red
        {0, 12, {FULL_BLOCK, 4, 0, 1}, false}, // both bright red: a full block
        {0, 9, {UPPER_HALF, 1, 4, 1}, true},   // bright blue over bright red: the red goes dark
        {1, 2, {UPPER_HALF, 1, 2, 1}, false},  // bright blue over green
    };
    for (const Paint& p : steps) {
        d.fg = p.fg;
        d.paintPixel(p.pixelRow, 0);
        EXPECT_EQ(d.current().at(0, 0), p.expected) << int(p.pixelRow) << " " << int(p.fg);
        // The note appears only where a cell cannot show two bright colours. The fourth field is a
        // single brightness flag for the foreground, so in the fifth step the bright red moves to
        // the background as dark red 4.
        EXPECT_EQ(!d.halfBlockNote.empty(), p.darkened) << int(p.fg);
    }
    // pixelsAt reports each pixel's full colour from 0 to 15: the upper pixel is bright blue 9 and
    // the lower pixel is green 2.
    Pixels px = d.pixelsAt(0, 0);
    EXPECT_EQ(px.upper, 9);
    EXPECT_EQ(px.lower, 2);
    // The cursor moves by pixels, and picking up takes the pixel's colour.
    d.moveCursor(1, 0);
    EXPECT_TRUE(d.lower);
    d.pickUp();
    EXPECT_EQ(d.fg, 2);
    d.moveCursor(1, 0);
    EXPECT_EQ(d.row, 1);
    EXPECT_FALSE(d.lower);
}

TEST(DocumentTest, AStrokeDrawsEveryCellBetweenReportsAsOneStep) {
    Document d(Document::blankMovie());
    d.beginStroke(2, 2);
    // Cells between reported points are filled in: row 2 from column 2 to 9, then the diagonal (3,
    // 10) to (6, 13).
    d.strokeTo(2, 9);  // a fast drag along the row
    d.strokeTo(6, 13); // and a diagonal
    d.endStroke();
    for (int c = 2; c <= 9; ++c) EXPECT_EQ(d.current().at(2, c).ch, FULL_BLOCK) << c;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(d.current().at(2 + i, 9 + i).ch, FULL_BLOCK) << i;
    // The whole stroke, however many cells it touches, is a single undo step.
    EXPECT_EQ(d.history.undoSteps(), 1u);
    d.undo();
    EXPECT_TRUE(sameMovie(d.movie, Document::blankMovie()));
}

TEST(DocumentTest, UndoingARandomMixOfEditsGivesBackTheOriginal) {
    MovieData original = Document::blankMovie();
    original.frames.push_back(original.frames[0]);
    original.frameCount = 2;
    // Zero bytes and odd cells must come back exactly.
    original.frames[1].at(5, 5) = Cell{0, 0, 0, 0};
    original.frames[1].at(6, 6) = Cell{200, 9, 9, 7};
    std::mt19937 rng(25);
    for (int round = 0; round < 20; ++round) {
        Document d(original);
        std::vector<std::string> states{serializeMovie(d.movie)};
        for (int i = 0; i < 60; ++i) {
            // Cursor, frame, colour and mode are set directly each round, so none of these
            // settings is an undo step; only the operations below can be.
            d.frame = int(rng() % 2);
            d.row = int(rng() % 25);
            d.col = int(rng() % 80);
            d.fg = uint8_t(rng() % 16);
            d.insertMode = rng() % 2;
            size_t before = d.history.undoSteps();
            unsigned op = rng() % 9;
            switch (op) {
            case 0: d.write(uint8_t(rng())); break;
            case 1: d.backspace(); break;
            case 2: d.deleteCell(); break;
            case 3:
                d.startSelection();
                d.moveCursor(int(rng() % 7) - 3, int(rng() % 9) - 4);
                (rng() % 2 ? d.fillSelection() : d.flipSelection(rng() % 2));
                break;
            case 4:
                d.startSelection();
                d.moveCursor(2, 3);
                d.moveSelection();
                d.moveFloating(int(rng() % 5) - 2, int(rng() % 5) - 2);
                d.stampFloating();
                break;
            case 5:
                d.beginStroke(d.row, d.col);
                d.strokeTo(int(rng() % 25), int(rng() % 80));
                d.endStroke();
                break;
            case 6:
                // Half-block mode is on only for this operation. Pixel rows 0 to 49 cover cell
                // rows 0 to 24, two pixels per cell.
                d.halfBlock = true;
                d.paintPixel(int(rng() % 50), d.col);
                d.halfBlock = false;
                break;
            case 7: d.undo(); break;
            case 8: d.redo(); break;
            }
            // states holds one serialization per undo depth. Trimming to undoSteps + 1 drops
            // states that were undone, and pushing records a new step or a redo. The last entry
            // must then match the cells, which is checked after every change in step count and on
            // every seventh iteration.
            if (d.history.undoSteps() != before || i % 7 == 0) {
                // Redo and undo steps stay consistent with the cells.
                while (states.size() > d.history.undoSteps() + 1) states.pop_back();
                if (states.size() < d.history.undoSteps() + 1) states.push_back(serializeMovie(d.movie));
                ASSERT_TRUE(states.back() == serializeMovie(d.movie)) << round << " " << i << " op " << op;
            }
        }
        std::string last = serializeMovie(d.movie);
        size_t steps = d.history.undoSteps();
        // Undoing everything must restore the original byte for byte and clear modified(); redoing
        // the same number of steps must then reproduce the last state.
        while (d.undo()) {
        }
        ASSERT_TRUE(sameMovie(d.movie, original)) << round;
        EXPECT_FALSE(d.modified());
        for (size_t s = 0; s < steps; ++s) ASSERT_TRUE(d.redo());
        EXPECT_TRUE(serializeMovie(d.movie) == last) << round;
    }
}

TEST(DocumentTest, UndoPutsTheCursorWhereTheChangeWasAndANewChangeDropsRedo) {
    Document d(Document::blankMovie());
    d.row = 4;
    d.col = 10;
    d.write('a');
    d.row = 20;
    d.col = 0;
    d.write('b');
    d.row = 0;
    // Undo moves the cursor to where the undone change was made, (20, 0), and not to the row 0 it
    // was set to. Place lists the frame, row, column and lower-pixel flag.
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.place(), (Place{0, 20, 0, false}));
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.place(), (Place{0, 4, 10, false}));
    ASSERT_TRUE(d.redo());
    // Redo puts the cursor just after the rewritten 'a', at column 11.
    EXPECT_EQ(d.place(), (Place{0, 4, 11, false}));
    d.write('c');
    // Writing after an undo discards the redo step.
    EXPECT_FALSE(d.redo());
    EXPECT_TRUE(d.modified());
    d.markSaved();
    EXPECT_FALSE(d.modified());
    d.undo();
    EXPECT_TRUE(d.modified());
    d.redo();
    EXPECT_FALSE(d.modified()); // history survives a save
}

// The saved state is known by identity: a different edit in place of an
// undone one, at the same number of steps, is a change; the movie as saved
// is kept for throwing unsaved changes away.
TEST(DocumentTest, TheSavedStateIsKnownByIdentityAndKeptAsSaved) {
    MovieData original = Document::blankMovie();
    Document d(original);
    d.write('a');
    // Before any markSaved, the saved movie is the one the document was opened with.
    EXPECT_TRUE(sameMovie(d.savedMovie(), original));
    d.markSaved();
    MovieData saved = d.movie;
    size_t steps = d.history.undoSteps();
    ASSERT_TRUE(d.undo());
    d.write('b');
    // Undoing 'a' and writing 'b' returns to the same step count, yet modified() is true, because
    // the saved step is compared by identity and not by count. savedMovie still holds 'a'.
    EXPECT_EQ(d.history.undoSteps(), steps);
    EXPECT_TRUE(d.modified());
    EXPECT_TRUE(sameMovie(d.savedMovie(), saved));
    EXPECT_EQ(d.savedMovie().frames[0].at(0, 0).ch, 'a');
}

// A half-block dab writes its cell twice in one step (upper pixel, then
// lower): redo must give the last value, for a click and along a drag.
TEST(DocumentTest, ACellWrittenTwiceInOneStepIsRedoneToItsLastValue) {
    // dragTo 3 is a click on one cell and dragTo 5 is a drag. Either way the last cell ends as a
    // full block in bright red: colour 4 with the flag set, painted over the blue background.
    for (int dragTo : {3, 5}) {
        Document d(Document::blankMovie());
        for (int c = 0; c < 8; ++c) d.current().at(3, c) = Cell{' ', 7, 1, 0};
        MovieData before = d.movie;
        d.toggleHalfBlock();
        d.fg = 12;
        d.beginStroke(3, 3);
        d.strokeTo(3, dragTo);
        d.endStroke();
        EXPECT_EQ(d.current().at(3, dragTo), (Cell{FULL_BLOCK, 4, 0, 1})) << "drag to " << dragTo;
        MovieData after = d.movie;
        ASSERT_TRUE(d.undo());
        EXPECT_TRUE(sameMovie(d.movie, before)) << "drag to " << dragTo;
        ASSERT_TRUE(d.redo());
        EXPECT_TRUE(sameMovie(d.movie, after)) << "drag to " << dragTo;
    }
}

TEST(DocumentTest, SavingKeepsUntouchedCellsAndReadsBackEqual) {
    MovieData m = Document::blankMovie();
    m.frames[0].at(1, 1) = Cell{0, 0, 0, 0};
    // Cells untouched by the edit must survive the save and read-back with their exact bytes.
    m.frames[0].at(2, 2) = Cell{65, 200, 255, 9}; // out-of-range fields as read
    m.cues.push_back(Cue{0, 0, 100});
    m.stringTable1.entries = {std::string("x"), std::nullopt};
    Document d(m);
    d.write('Q');
    std::string bytes = serializeMovie(d.movie);
    MemorySource source(bytes.data(), bytes.size());
    MovieData back;
    ASSERT_TRUE(parseMovie(source, back, nullptr));
    // The written cell takes the default colours, 7 on 0, with the flag clear.
    EXPECT_EQ(back.frames[0].at(0, 0), (Cell{'Q', 7, 0, 0}));
    EXPECT_EQ(back.frames[0].at(1, 1), (Cell{0, 0, 0, 0}));
    EXPECT_EQ(back.frames[0].at(2, 2), (Cell{65, 200, 255, 9}));
    EXPECT_EQ(back.cues, m.cues);
    EXPECT_EQ(back.stringTable1, m.stringTable1);
    EXPECT_TRUE(sameMovie(back, d.movie));
}

TEST(DocumentTest, SingleCellEditsHoldLittleHistory) {
    Document d(Document::blankMovie());
    // Cells are written down 25 rows, moving one column every 25 writes, so 10000 writes cycle
    // over all 80 columns five times.
    for (int i = 0; i < 10000; ++i) {
        d.row = i % 25;
        d.col = (i / 25) % 80;
        d.write(uint8_t('a' + i % 26));
    }
    EXPECT_EQ(d.history.undoSteps(), 10000u);
    // 10000 steps held in under 1,000,000 bytes means less than 100 bytes per single-cell step on
    // average.
    EXPECT_LT(d.history.bytes(), 1000000u);
}

} // namespace
