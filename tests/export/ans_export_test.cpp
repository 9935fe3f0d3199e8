// ANSI art out: one screen as .ans with SAUCE and as UTF-8 ANSI, read back
// by `cmvtool make` and drawn by ansilove; the playback as an ANSI animation
// made again at its baud rate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <gd.h>
#include <sstream>
#include <string>
#include <vector>

#include "export/ansimation_export.h"
#include "export/picture.h"
#include "import/ansi_writer.h"
#include "import/sauce.h"
#include "movie/timeline.h"
#include "movie/writer.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

// The exit status and both output streams of one cmvtool run.
struct ToolRun {
    int status;
    std::string out, err;
};

// Runs cmvtool in this process, with string streams standing in for stdout and stderr.
ToolRun tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = runCmvtool(args, out, err);
    return {status, out.str(), err.str()};
}

// A parse failure fails the test with the parser's message, but the movie is still returned.
MovieData parse(const std::string& bytes) {
    MovieData m;
    MemorySource source(bytes.data(), bytes.size());
    ParseError error;
    EXPECT_TRUE(parseMovie(source, m, &error)) << error.message;
    return m;
}

// A movie of one frame and no cues.
MovieData oneScreen(const Frame& f, uint32_t width = SCREEN_COLS, uint32_t height = SCREEN_ROWS) {
    // No cues are added, so the export tools pick the screen on their own.
    MovieData m;
    m.frameCount = 1;
    m.width = width;
    m.height = height;
    m.frames = {f};
    return m;
}

Frame filledWith(Cell c) {
    Frame f;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int col = 0; col < SCREEN_COLS; ++col) f.at(r, col) = c;
    return f;
}

// Every glyph (in order, 256 a run) in colours that change with every cell.
Frame everyGlyph() {
    // Cell i = 80r + c has glyph i % 256, foreground i % 8, background (i / 8) % 8 and bright (i /
    // 64) % 2. For example, row 3 column 5 is i = 245: glyph 245, foreground 5, background 6,
    // bright 1.
    Frame f;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) {
            int i = r * SCREEN_COLS + c;
            f.at(r, c) = Cell{uint8_t(i % 256), uint8_t(i % 8), uint8_t(i / 8 % 8), uint8_t(i / 64 % 2)};
        }
    return f;
}

// Every foreground (16, bright among them) on every background, then blanks
// that are black on black and bright spaces: colours that draw nothing.
Frame everyColourPair() {
    // The half-block at row bg and column 2·fg covers every foreground on every background, with
    // bright taken from fg's bit 3. The other cells are black on black.
    Frame f = filledWith(Cell{' ', 0, 0, 0});
    for (int fg = 0; fg < 16; ++fg)
        for (int bg = 0; bg < 8; ++bg)
            f.at(bg, fg * 2) = Cell{0xDC, uint8_t(fg & 7), uint8_t(bg), uint8_t(fg >> 3)};
    f.at(10, 79) = Cell{' ', 7, 0, 1};
    f.at(24, 79) = Cell{0xDB, 4, 1, 1};
    return f;
}

// A small picture in the top-left corner of `width` x `height`.
Frame corner(int width, int height) {
    // Glyphs 0xB0 to 0xB3 and the colours cycle with the row and column. Cells outside the corner
    // are plain blanks.
    Frame f = filledWith(Cell{' ', 7, 0, 0});
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            f.at(r, c) =
                Cell{uint8_t(0xB0 + (r + c) % 4), uint8_t((r + c) % 8), uint8_t(r % 8), uint8_t(c % 2)};
    return f;
}

// The screen as an .ans file writes it: controls' glyphs replaced.
Frame travelled(Frame f) {
    // Each glyph is passed through travellingGlyph, giving what a plain .ans export is expected to
    // bring back.
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) f.at(r, c).ch = travellingGlyph(f.at(r, c).ch);
    return f;
}

struct ScreenCase {
    const char* name;
    Frame screen;
    uint32_t width, height;
};

// Seven screens: full size, partial areas down to one cell, and screens of blanks.
std::vector<ScreenCase> screenCases() {
    return {
        {"every glyph, full 80 x 25", everyGlyph(), 80, 25},
        {"every colour pair and bright", everyColourPair(), 80, 25},
        {"40 x 10", corner(40, 10), 40, 10},
        {"79 x 25", corner(79, 25), 79, 25},
        {"one cell", corner(1, 1), 1, 1},
        {"blank", filledWith(Cell{' ', 7, 0, 0}), 80, 25},
        {"cleared: black on black", filledWith(Cell{' ', 0, 0, 0}), 80, 25},
    };
}

// Fails unless the top-left `width` x `height` cells of `got` are `want`'s.
void expectSameCells(const Frame& want, const Frame& got, uint32_t width, uint32_t height,
                     const std::string& what) {
    // Every mismatch is counted, but only the first three are reported cell by cell. Cells outside
    // width x height are not compared.
    int wrong = 0;
    for (int r = 0; r < int(height); ++r)
        for (int c = 0; c < int(width); ++c)
            if (!(want.at(r, c) == got.at(r, c)) && ++wrong <= 3)
                ADD_FAILURE() << what << ": cell (" << r << ", " << c << ") is " << int(got.at(r, c).ch)
                              << "/" << int(got.at(r, c).fg) << "/" << int(got.at(r, c).bg) << "/"
                              << int(got.at(r, c).bright) << ", wanted " << int(want.at(r, c).ch) << "/"
                              << int(want.at(r, c).fg) << "/" << int(want.at(r, c).bg) << "/"
                              << int(want.at(r, c).bright);
    EXPECT_EQ(wrong, 0) << what;
}

TEST(AnsExportTest, ScreensComeBackCellForCell) {
    TempDir dir;
    for (const ScreenCase& c : screenCases()) {
        // Each case's movie is written once and then exported both as plain .ans and with --utf8.
        writeWholeFile(dir.path("m.cmv"), serializeMovie(oneScreen(c.screen, c.width, c.height)));
        for (bool utf8 : {false, true}) {
            std::string what = std::string(c.name) + (utf8 ? ", --utf8" : ", --ans");
            std::vector<std::string> args = {"export", "--ans", dir.path("m.cmv"), "-o", dir.path("a.ans")};
            if (utf8) args.push_back("--utf8");
            ToolRun exported = tool(args);
            ASSERT_EQ(exported.status, 0) << what << ": " << exported.err;
            ToolRun made = tool({"make", dir.path("a.ans"), "-o", dir.path("back.cmv")});
            ASSERT_EQ(made.status, 0) << what << ": " << made.err;
            MovieData back = parse(readWholeFile(dir.path("back.cmv")));
            ASSERT_EQ(back.frames.size(), 1u) << what;
            // Only .ans loses the five control glyphs; --utf8 loses nothing.
            expectSameCells(utf8 ? c.screen : travelled(c.screen), back.frames[0], c.width, c.height, what);
            std::string bytes = readWholeFile(dir.path("a.ans"));
            // The plain .ans carries a SAUCE record. The UTF-8 export has none and no 0x1A byte at
            // all.
            EXPECT_EQ(readSauce(bytes).present, !utf8) << what;
            if (utf8) EXPECT_EQ(bytes.find('\x1a'), std::string::npos) << what;
        }
    }
}

TEST(AnsExportTest, ControlGlyphsTravelAsTheirNearestWithOneWarning) {
    TempDir dir;
    Frame f = filledWith(Cell{'x', 7, 0, 0});
    // Glyph 9 appears twice, so six cells hold a control glyph.
    const uint8_t controls[] = {9, 10, 13, 26, 27, 9};
    for (int i = 0; i < 6; ++i) f.at(3, i) = Cell{controls[i], 2, 1, 0};
    writeWholeFile(dir.path("m.cmv"), serializeMovie(oneScreen(f)));
    ToolRun r = tool({"export", "--ans", dir.path("m.cmv"), "-o", dir.path("a.ans")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: 6 cells hold a glyph that ANSI art cannot carry"), std::string::npos)
        << r.err;
    // The warning counts cells, not distinct glyphs, and it is one line: the only newline in
    // stderr is the last byte.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one warning: " << r.err;
    std::string art(stripSauce(readWholeFile(dir.path("a.ans"))));
    for (char control : {'\t', '\n', '\r', '\x1a'})
        EXPECT_EQ(art.find(control), std::string::npos) << int(control);
    // Every ESC starts a colour change.
    for (size_t at = art.find('\x1b'); at != std::string::npos; at = art.find('\x1b', at + 1))
        EXPECT_EQ(art[at + 1], '[');
    // The replacements are glyphs that look alike, and no control's.
    for (uint8_t c : controls) {
        // Each control maps to a different glyph, and that glyph maps to itself.
        uint8_t g = travellingGlyph(c);
        EXPECT_NE(g, c);
        EXPECT_EQ(travellingGlyph(g), g);
    }
}

TEST(AnsExportTest, SauceFieldsAreWrittenReadBackAndCut) {
    TempDir dir;
    MovieData m = oneScreen(corner(30, 4), 30, 4);
    // The comment entry is not used. Of the two title entries, the first one fills SAUCE's title.
    m.stringTable1.entries = {std::string("comment=x"), std::string("title=Night \xC4\xC4 Owls"),
                              std::string("author=ann"), std::string("group=blocktronics"),
                              std::string("title=second title is not used")};
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    ToolRun r = tool({"export", "--ans", dir.path("m.cmv"), "-o", dir.path("a.ans")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string bytes = readWholeFile(dir.path("a.ans"));
    std::optional<SauceText> s = readSauceText(bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title, "Night \xC4\xC4 Owls");
    EXPECT_EQ(s->author, "ann");
    EXPECT_EQ(s->group, "blocktronics");
    EXPECT_EQ(s->date, sauceDateToday());
    EXPECT_EQ(s->dataType, SAUCE_DATA_CHARACTER);
    EXPECT_EQ(s->fileType, SAUCE_FILE_ANSI);
    // The two SAUCE tInfo fields hold the movie's width and height, 30 and 4.
    EXPECT_EQ(s->tInfo1, 30);
    EXPECT_EQ(s->tInfo2, 4);
    EXPECT_EQ(s->font, "IBM VGA");
    // fileSize counts the art before the 0x1A byte. After that byte comes the SAUCE record and
    // nothing else.
    EXPECT_EQ(s->fileSize, bytes.find('\x1a'));
    EXPECT_EQ(bytes.size(), s->fileSize + 1 + SAUCE_RECORD_BYTES);
    // make puts them back into string table 1.
    ASSERT_EQ(tool({"make", dir.path("a.ans"), "-o", dir.path("back.cmv")}).status, 0);
    MovieData back = parse(readWholeFile(dir.path("back.cmv")));
    std::vector<std::optional<std::string>> entries = back.stringTable1.entries;
    for (const char* want : {"title=Night \xC4\xC4 Owls", "author=ann", "group=blocktronics"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), std::optional<std::string>(want)), entries.end())
            << want;

    // Too long: cut at the field, one warning for all.
    m.stringTable1.entries = {std::string("title=") + std::string(40, 'T'),
                              std::string("author=") + std::string(21, 'A'),
                              std::string("group=") + std::string(20, 'G')};
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    r = tool({"export", "--ans", dir.path("m.cmv"), "-o", dir.path("a.ans")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "cmvtool export: warning: cut to fit SAUCE: the title to 35 bytes, the author to 20 bytes\n");
    s = readSauceText(readWholeFile(dir.path("a.ans")));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title, std::string(35, 'T'));
    EXPECT_EQ(s->author, std::string(20, 'A'));
    EXPECT_EQ(s->group, std::string(20, 'G'));
}

TEST(AnsExportTest, ChoosesTheScreenAsPngDoes) {
    TempDir dir;
    MovieData m;
    m.frameCount = 2;
    m.frames = {filledWith(Cell{'a', 7, 0, 0}), filledWith(Cell{'b', 7, 0, 0})};
    // Frame index 1 plays at ticks 0 to 9 and frame index 0 at ticks 10 to 19, so tick 12 shows
    // "a".
    m.cues = {{1, 0, 9}, {0, 10, 19}};
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    struct Case {
        std::vector<std::string> choice;
        char glyph;
    } cases[] = {{{}, 'b'}, {{"--frame", "0"}, 'a'}, {{"--tick", "12"}, 'a'}, {{"--frame", "1"}, 'b'}};
    for (const Case& c : cases) {
        // With "-o -" the art goes to stdout, which the check then searches for three of the glyph
        // in a row.
        std::vector<std::string> args = {"export", "--ans", "--utf8", dir.path("m.cmv"), "-o", "-"};
        args.insert(args.end(), c.choice.begin(), c.choice.end());
        ToolRun r = tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string(3, c.glyph)), std::string::npos) << c.glyph;
    }
    // Without cues, the first frame.
    m.cues.clear();
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    EXPECT_NE(tool({"export", "--ans", "--utf8", dir.path("m.cmv"), "-o", "-"}).out.find("aaa"),
              std::string::npos);
    struct Refusal {
        std::vector<std::string> args;
        const char* says;
    } refusals[] = {
        {{"--ans", "--frame", "2"}, "--frame 2 is out of range"},
        {{"--png", "--utf8"}, "--utf8 applies to --ans only"},
        {{"--ans", "--baud", "300"}, "--baud applies to --ansimation only"},
        {{"--ansimation", "--baud", "0"}, "--baud takes a whole number"},
        {{"--ansimation", "--tick", "0"}, "--tick applies to --png and --ans only"},
    };
    // Each refused combination exits with status 2 and names the problem on stderr.
    for (const Refusal& c : refusals) {
        std::vector<std::string> args = {"export", dir.path("m.cmv"), "-o", dir.path("x")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun r = tool(args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// The PNG `png` decoded by libgd, or null.
GdImage decodePng(const std::string& png) {
    // libgd returns null for bytes that are not a PNG, which the callers check before use.
    return GdImage(gdImageCreateFromPngPtr(int(png.size()), const_cast<char*>(png.data())));
}

uint32_t rgbAt(const gdImageStruct* image, int x, int y) {
    int i = gdImageGetPixel(const_cast<gdImageStruct*>(image), x, y);
    // A truecolour pixel holds its RGB in the low 24 bits. A palette pixel is an index into the
    // image's colours.
    if (gdImageTrueColor(image)) return uint32_t(i & 0xFFFFFF);
    return uint32_t(gdImageRed(image, i) << 16 | gdImageGreen(image, i) << 8 | gdImageBlue(image, i));
}

TEST(AnsExportTest, AnsiloveDrawsTheSamePixelsAsPng) {
    // If ansilove is missing, the test fails rather than being skipped.
    ASSERT_EQ(std::system("command -v ansilove >/dev/null 2>&1"), 0)
        << "ansilove is not installed: `make deps` (or apt-get install ansilove) installs it";
    TempDir dir;
    for (const ScreenCase& c : screenCases()) {
        writeWholeFile(dir.path("m.cmv"), serializeMovie(oneScreen(c.screen, c.width, c.height)));
        ASSERT_EQ(tool({"export", "--ans", dir.path("m.cmv"), "-o", dir.path("a.ans")}).status, 0);
        // ansilove draws the SAUCE record's width; every row the art has.
        std::string command =
            "ansilove -S -o '" + dir.path("a.png") + "' '" + dir.path("a.ans") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name;
        GdImage got = decodePng(readWholeFile(dir.path("a.png")));
        ASSERT_TRUE(got) << c.name;
        std::string png, why;
        // renderScreenPng draws the full screen, and only the case's width x height area is
        // compared. The screen is first passed through travelled, because the .ans lost the
        // control glyphs.
        ASSERT_TRUE(renderScreenPng(travelled(c.screen), png, why)) << why;
        GdImage want = decodePng(png);
        ASSERT_TRUE(want);
        int width = int(c.width) * GLYPH_WIDTH, height = int(c.height) * GLYPH_HEIGHT;
        EXPECT_EQ(gdImageSX(got.get()), width) << c.name;
        EXPECT_EQ(gdImageSY(got.get()), height) << c.name;
        int wrong = 0;
        // Both loops stop at the smaller of the expected and drawn sizes, so a wrong size fails
        // once and never reads past the image.
        for (int y = 0; y < std::min(height, gdImageSY(got.get())); ++y)
            for (int x = 0; x < std::min(width, gdImageSX(got.get())); ++x)
                wrong += rgbAt(got.get(), x, y) != rgbAt(want.get(), x, y);
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// A movie whose screen k, from tick ticks[k], holds rows 0 to k of text
// and the number k in the bottom right cell: each change is a row and a cell.
MovieData animation(const std::vector<int32_t>& ticks, int32_t end) {
    MovieData m;
    Frame f = filledWith(Cell{' ', 0, 0, 0});
    for (size_t k = 0; k < ticks.size(); ++k) {
        // Frames build on one another: frame k keeps frames 0 to k-1's rows and adds row k % 25.
        int row = int(k) % SCREEN_ROWS;
        for (int c = 0; c < 20; ++c)
            f.at(row, c) = Cell{uint8_t('a' + k), uint8_t(1 + k % 7), 0, uint8_t(k % 2)};
        f.at(24, 79) = Cell{uint8_t('0' + k), 7, 4, 1};
        m.frames.push_back(f);
        // Cue k ends the tick before the next cue starts; the last cue ends at `end`. For example,
        // ticks {30, 80} with end 100 give cues 30..79 and 80..100.
        int32_t until = k + 1 < ticks.size() ? ticks[k + 1] - 1 : end;
        m.cues.push_back(Cue{int16_t(k), ticks[k], until});
    }
    m.frameCount = int32_t(m.frames.size());
    return m;
}

bool screensLookAlike(const Frame& a, const Frame& b) {
    // Every one of the 80 x 25 cells must pass cellsLookAlike, not just the movie's area.
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c)
            if (!cellsLookAlike(a.at(r, c), b.at(r, c))) return false;
    return true;
}

TEST(AnsimationTest, MadeAgainAtItsBaudEachScreenShowsAtItsTick) {
    TempDir dir;
    // At 28800 baud a tick carries 28.8 bytes: three ticks hold a change.
    const std::vector<int32_t> ticks = {10, 40, 43, 90, 200, 203, 350};
    MovieData m = animation(ticks, 400);
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    for (int64_t baud : {int64_t(28800), int64_t(115200)}) {
        std::string b = std::to_string(baud);
        ToolRun r = tool({"export", "--ansimation", "--baud", b, dir.path("m.cmv"), "-o", dir.path("a.ans")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << baud;
        ASSERT_EQ(tool({"make", "--baud", b, dir.path("a.ans"), "-o", dir.path("back.cmv")}).status, 0);
        MovieData back = parse(readWholeFile(dir.path("back.cmv")));
        for (size_t k = 0; k < ticks.size(); ++k) {
            // Each screen must show at its tick or one tick later. Two ticks early, it must not
            // show yet.
            Frame want = screenAtTick(m, ticks[k]);
            bool onTime = screensLookAlike(screenAtTick(back, ticks[k]), want);
            bool oneLate = screensLookAlike(screenAtTick(back, ticks[k] + 1), want);
            EXPECT_TRUE(onTime || oneLate)
                << "screen " << k << " at tick " << ticks[k] << ", " << baud << " baud";
            // Not before the tick before its own.
            if (ticks[k] >= 2 && k > 0)
                EXPECT_FALSE(screensLookAlike(screenAtTick(back, ticks[k] - 2), want))
                    << k << ", " << baud << " baud";
        }
        // The last screen holds to the movie's end (make adds its own hold).
        EXPECT_GE(ticksPlayed(back), ticksPlayed(m));
    }
}

TEST(AnsimationTest, AChangeThatCannotFitIsWarnedAboutByItsTick) {
    TempDir dir;
    // At 2400 baud a tick carries 2.4 bytes: a full screen of changes cannot fit in 50 ticks.
    MovieData m = animation({30, 80}, 100);
    // Frame 1 is replaced by a full screen of one glyph and colour. Every cell changes at tick 80.
    Frame full = filledWith(Cell{0xB2, 3, 5, 1});
    m.frames[1] = full;
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    ToolRun r =
        tool({"export", "--ansimation", "--baud", "2400", dir.path("m.cmv"), "-o", dir.path("a.ans")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "cmvtool export: warning: at 2400 baud, the change of screen at tick 80 needs more bytes than its "
        "time allows; it shows late\n");
    // Late, but whole in the end.
    ASSERT_EQ(tool({"make", "--baud", "2400", dir.path("a.ans"), "-o", dir.path("back.cmv")}).status, 0);
    MovieData back = parse(readWholeFile(dir.path("back.cmv")));
    // The final tick of the remade movie shows the full screen, and tick 81 does not yet.
    EXPECT_TRUE(screensLookAlike(screenAtTick(back, ticksPlayed(back) - 1), full));
    EXPECT_FALSE(screensLookAlike(screenAtTick(back, 81), full));
    // The late change starts as soon as the screen before it is whole, at its own tick.
    EXPECT_TRUE(screensLookAlike(screenAtTick(back, 30), screenAtTick(m, 30)));
}

} // namespace
