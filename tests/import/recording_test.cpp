// Terminal recordings made into movies through `cmvtool make`: cells and
// colours, timing, sizes, sampling, the errors, ttyrec, and the round trip
// through `cmvtool export --asciicast`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "export/asciicast.h"
#include "import/description.h"
#include "import/recording.h"
#include "movie/timeline.h"
#include "screen/cp437.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

// status stays -1 unless runCmvtool ran. written tells whether out.cmv exists at all, so tests can
// check that a refused make leaves no file.
struct Made {
    int status = -1;
    std::string err;
    MovieData movie;
    bool written = false;
};

// A recording is written to NAME in a fresh directory and made into a movie
// with `options`; the movie is read back when one was written.
Made make(const std::string& recording, const std::vector<std::string>& options = {},
          const std::string& name = "rec.cast") {
    TempDir dir;
    writeWholeFile(dir.path(name), recording);
    std::vector<std::string> args = {"make", "-o", dir.path("out.cmv")};
    // Options go between -o out.cmv and the source path, so they reach make in command-line order.
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir.path(name));
    std::ostringstream out, err;
    Made made;
    made.status = runCmvtool(args, out, err);
    made.err = err.str();
    // Opening the output is how the helper tells whether make wrote a file; only then is the file
    // read and parsed.
    std::ifstream probe(dir.path("out.cmv"), std::ios::binary);
    made.written = probe.good();
    if (made.written) {
        std::string bytes = readWholeFile(dir.path("out.cmv"));
        MemorySource source(bytes.data(), bytes.size());
        // A non-fatal check: gtest's ASSERT macros need a function that returns void, and this one
        // returns Made.
        EXPECT_TRUE(parseMovie(source, made.movie, nullptr));
    }
    return made;
}

// JSON string text for `s`.
std::string json(const std::string& s) { return nlohmann::json(s).dump(); }

// An asciicast v2 recording: `header` fields beyond version, then events.
std::string cast(const std::string& header, const std::vector<std::pair<double, std::string>>& output) {
    // header is spliced in after the version field, so it must be a list of fields with no leading
    // comma. Times print with the stream's default six significant digits, so 14.99 stays 14.99.
    std::string text = "{\"version\": 2, " + header + "}\n";
    for (auto& [time, data] : output) {
        std::ostringstream line;
        line << "[" << time << ", \"o\", " << json(data) << "]\n";
        text += line.str();
    }
    return text;
}

// "X@start-end" for each cue, X the character at the top-left of its frame.
std::string timeline(const MovieData& movie) {
    // Each cue prints as X@start-end followed by a space, so two cues read "A@0-49 B@50-98 " with
    // a trailing space.
    std::string s;
    for (const Cue& c : movie.cues)
        s += std::string(1, char(movie.frames[size_t(c.frame)].at(0, 0).ch)) + "@" + std::to_string(c.start) +
             "-" + std::to_string(c.end) + " ";
    return s;
}

// Reverse is applied before the colours are mapped. 7;31;42 gives green text on red. 100;31;7
// moves the bright black background into the text, giving colour 0 with bright set, while red
// becomes the background.
TEST(RecordingTest, ColoursMapToPcColours) {
    struct Case {
        const char* sgr;
        uint8_t fg, bg, bright;
    };
    const Case cases[] = {
        {"", 7, 0, 0},        // the default colours: white on black
        {"31", 4, 0, 0},      // ANSI red is PC 4, ANSI blue PC 1
        {"34;43", 1, 6, 0},   //
        {"1;31", 4, 0, 1},    // bold brightens
        {"91", 4, 0, 1},      // as does a bright colour
        {"1", 7, 0, 1},       // bold default text: bright white
        {"7", 0, 7, 0},       // reverse default: black on white
        {"7;31;42", 2, 4, 0}, // reverse swaps the colours
        {"38;5;21", 1, 0, 0}, // 256 colours: 0000FF is nearest dark blue
        {"38;2;255;255;85", 6, 0, 1},
        {"48;5;196", 7, 4, 0}, // a background among the dark colours
        {"48;2;0;170;0", 7, 2, 0},
        {"101", 7, 4, 0},  // a bright background keeps its hue, dark
        {"7;91", 0, 4, 0}, // ... also when reverse puts it there
        {"1;38;5;9", 4, 0, 1},
        // Reverse swaps the colours before they become PC colours: the text
        // may be bright, the background is dark.
        {"97;46;7;4", 3, 7, 0},
        {"100;31;7", 0, 4, 1},
    };
    std::string output;
    // Every case starts with SGR 0, so no attribute carries over to the next X. Cell i therefore
    // belongs to case i, and 30 columns hold all 17 cases.
    for (const Case& c : cases) output += "\x1b[0;" + std::string(c.sgr) + "mX";
    Made made = make(cast("\"width\": 30, \"height\": 2", {{0, output}}));
    ASSERT_EQ(made.status, 0) << made.err;
    // The warning counts the cells whose background came from a bright colour, as with 101 and
    // 7;91, which are stored dark.
    EXPECT_NE(made.err.find("warning: 3 cells have a bright background"), std::string::npos) << made.err;
    ASSERT_EQ(made.movie.frameCount, 1);
    const Frame& f = made.movie.frames[0];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Cell& cell = f.at(0, int(i));
        EXPECT_EQ(cell, (Cell{'X', cases[i].fg, cases[i].bg, cases[i].bright})) << "SGR " << cases[i].sgr;
    }
    // The first cell past the cases was never written, so it is the default white-on-black blank.
    EXPECT_EQ(f.at(0, int(std::size(cases))), (Cell{' ', 7, 0, 0})) << "blank cells are white on black";
}

TEST(RecordingTest, GlyphsWideAndWithoutCp437) {
    // A wide glyph takes two cells; é and ☺ have CP437 bytes; € and 中 none.
    Made made = make(cast("\"width\": 20, \"height\": 3", {{0, "a\u4e2db\u263a\u00e9\u20ac|"}}));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find("warning: 2 cells hold characters with no CP437 glyph"), std::string::npos)
        << made.err;
    std::string row;
    // The 8 columns read: a; '?' plus a blank for the wide glyph's two cells; b; 0x01; 0x82; '?'
    // for the glyph with no byte; and |.
    for (int col = 0; col < 8; ++col) row += char(made.movie.frames[0].at(0, col).ch);
    EXPECT_EQ(row, std::string("a? b\x01\x82?|"));
}

// The screen at the end of a recording on a `cols` x `rows` terminal whose
// output events, one a second, are `outputs`.
Frame finalScreen(int cols, int rows, const std::vector<std::string>& outputs) {
    std::vector<std::pair<double, std::string>> events;
    // Output i happens at i seconds, so each output starts 100 ticks after the one before it.
    for (size_t i = 0; i < outputs.size(); ++i) events.push_back({double(i), outputs[i]});
    Made made =
        make(cast("\"width\": " + std::to_string(cols) + ", \"height\": " + std::to_string(rows), events));
    EXPECT_EQ(made.status, 0) << made.err;
    // Tick 2^40 lies past every cue, so screenAtTick returns the screen as it stands at the end.
    return screenAtTick(made.movie, int64_t(1) << 40);
}

// Cells in a row from (row, col): `text`, each in the colours given.
struct CellRun {
    int row, col;
    std::string text;
    uint8_t fg, bg, bright;
};

TEST(RecordingTest, TerminalsKeepASavedCursorPerScreenAndEraseWithoutReverse) {
    struct Case {
        const char* name;
        int cols, rows;
        std::vector<std::string> outputs;
        std::vector<CellRun> runs;
    };
    // AAA and CR LF leave the cursor on row 1, and the first ?1049h saves it. The second ?1049h is
    // nested inside the alternate screen. The single ?1049l returns to the main screen with the
    // first save's cursor, so BBB lands on row 1 and ALT never reaches row 3 of the main screen.
    const std::string nested = "AAA\r\n\x1b[?1049h\x1b[4;1HALT\x1b[?1049h\x1b[?1049l";
    // nested is 38 bytes long, so substr(0, 34) stops after ESC [ ? 1 of the final ?1049l, and
    // that sequence is completed by the next event. ESC 7 on the alternate screen leaves the main
    // screen's save alone, and the cursor's return brings back the pen: red in one case, and in
    // the other the reversed 24-bit blue and red.
    const Case cases[] = {
        {"nested alternate screens",
         20,
         6,
         {nested + "BBB"},
         {{0, 0, "AAA", 7, 0, 0}, {1, 0, "BBB", 7, 0, 0}, {3, 0, "      ", 7, 0, 0}}},
        {"the sequence split between events",
         20,
         6,
         {nested.substr(0, 34), nested.substr(34) + "BBB"},
         {{1, 0, "BBB", 7, 0, 0}, {3, 3, "   ", 7, 0, 0}}},
        {"a save on the alternate screen",
         20,
         6,
         {"AAA\r\n\x1b[?1049h\x1b[4;1HALT\x1b"
          "7\x1b[?1049lBBB"},
         {{1, 0, "BBB", 7, 0, 0}}},
        {"the pen comes back with the cursor",
         20,
         6,
         {"\x1b[31mAAA\r\n\x1b[?1049h\x1b[0;1;32mALT\x1b[?1049h\x1b[?1049lB"},
         {{1, 0, "B", 4, 0, 0}}},
        {"every attribute and two 24-bit colours come back",
         20,
         6,
         {"\x1b[1;3;4;5;7;9;11m\x1b[38;2;0;0;205;48;2;205;0;0mAAA\r\n\x1b[?1049h\x1b[0mALT\x1b[?1049h\x1b[?"
          "1049lB"},
         {{1, 0, "B", 4, 1, 0}}},
        {"ESC 8 on the main screen",
         20,
         6,
         {"AB\x1b"
          "7\x1b[?1049h\x1b[3;3HX\x1b"
          "7\x1b[?1049l\x1b[5;5H\x1b"
          "8C"},
         {{0, 0, "ABC", 7, 0, 0}}},
        {"erase to the end of the line",
         20,
         4,
         {"\x1b[2;5H\x1b[7m\x1b[K\x1b[0m"},
         {{1, 0, std::string(20, ' '), 7, 0, 0}}},
        {"erase to the end of the screen",
         20,
         4,
         {"x\x1b[2;5H\x1b[7m\x1b[J\x1b[0m"},
         {{0, 0, "x", 7, 0, 0},
          {1, 4, std::string(16, ' '), 7, 0, 0},
          {3, 0, std::string(20, ' '), 7, 0, 0}}},
        {"a line scrolled in",
         20,
         4,
         {"\x1b[4;1H\x1b[7mX\n\x1b[0m"},
         {{2, 0, "X", 0, 7, 0}, {3, 0, std::string(20, ' '), 7, 0, 0}}},
        {"erase in colour keeps the background",
         20,
         4,
         {"\x1b[31;44;7m\x1b[K\x1b[0m"},
         {{0, 0, " ", 4, 1, 0}}},
        {"a written space stays reversed", 20, 4, {"\x1b[7m \x1b[0m"}, {{0, 0, " ", 0, 7, 0}}},
        {"a reversed screen reverses blanks too", 20, 4, {"\x1b[?5hA"}, {{0, 0, "A ", 0, 7, 0}}},
        // REP repeats the glyph just before it, as text; libvterm 0.1.4 alone
        // hangs on one after no glyph.
        {"REP", 20, 4, {"x\x1b[3b\u00e9\x1b[b"}, {{0, 0, "xxxx\x82\x82 ", 7, 0, 0}}},
        {"REP wraps as text does", 20, 4, {"\x1b[1;19Hab\x1b[2bc"}, {{1, 0, "bbc", 7, 0, 0}}},
        {"REP after no glyph", 20, 4, {"\x1b[3bA"}, {{0, 0, "A ", 7, 0, 0}}},
        {"REP after a control", 20, 4, {"x\r\x1b[2bA"}, {{0, 0, "A ", 7, 0, 0}}},
        {"REP after a zero-width glyph", 20, 4, {"\x1b[2;1H\u200b\x1b[9bZ"}, {{1, 1, " ", 7, 0, 0}}},
        {"REP of more than a screenful",
         20,
         4,
         {"\x1b[4;1Hx\x1b[2147483646bA"},
         {{0, 0, std::string(20, 'x'), 7, 0, 0}, {3, 0, "xxxxxxxA" + std::string(12, ' '), 7, 0, 0}}},
    };
    // An erase done with reverse on gives plain white-on-black blanks. An erase with colours keeps
    // the pen's own background, 44, without swapping it. A line scrolled in at the bottom is blank
    // and not reversed.
    for (const Case& c : cases) {
        Frame f = finalScreen(c.cols, c.rows, c.outputs);
        // REP after one x writes 2147483647 x's in all. 2147483640 is a multiple of 20, so the
        // last row holds 7 x's and then A at column 7, while the rows above scrolled up full of x.
        for (const CellRun& run : c.runs)
            for (size_t i = 0; i < run.text.size(); ++i)
                EXPECT_EQ(f.at(run.row, run.col + int(i)),
                          (Cell{uint8_t(run.text[i]), run.fg, run.bg, run.bright}))
                    << c.name << ": row " << run.row << " col " << run.col + int(i);
    }
}

// Ticks are hundredths of a second, rounded down: 0.994 s gives 99. Each cue ends on the tick
// before the next one starts. The last screen holds 100 ticks, or lasts until the duration or a
// later non-output event. Input at 2.5 and a marker at 2.6 therefore end B at 259.
TEST(RecordingTest, EventTimesBecomeTicksAndPausesAreCapped) {
    struct Case {
        const char* header; // beyond version, width and height
        std::vector<std::pair<double, std::string>> events;
        std::string trailer; // raw lines after the output events
        std::vector<std::string> options;
        const char* expected;
    };
    using E = std::vector<std::pair<double, std::string>>;
    // With an idle limit of 2, the 10 s pause counts as 2 (B at 200) and the 1 s pause stays (C at
    // 300). The tail from 10 s to a duration of 30 is capped too, so B holds 200 ticks. Speed
    // divides time after capping: 0, 1 and 3 at speed 2 give 0, 50 and 150. At 0.5 the capped 2 s
    // becomes 400. The final hold stays 100 ticks in both cases.
    const Case cases[] = {
        // The last screen holds one second when nothing follows it.
        {"", E{{0, "A"}, {0.5, "\rB"}, {0.994, "\rC"}}, "", {}, "A@0-49 B@50-98 C@99-198 "},
        // ... or for the time the recording has left: its duration, or later events.
        {", \"duration\": 3", E{{0, "A"}, {1, "\rB"}}, "", {}, "A@0-99 B@100-299 "},
        {"", E{{0, "A"}, {1, "\rB"}}, "[2.5, \"i\", \"q\"]\n[2.6, \"m\", \"\"]\n", {}, "A@0-99 B@100-259 "},
        // A cursor move alone changes nothing; a screen seen again reuses its frame.
        {"",
         E{{0, "A"}, {1, "\x1b[2;2H"}, {2, "\x1b[HB"}, {3, "\x1b[HA"}},
         "",
         {},
         "A@0-199 B@200-299 A@300-399 "},
        // The header's idle limit, overridden by --idle-limit, or turned off.
        {", \"idle_time_limit\": 2",
         E{{0, "A"}, {10, "\rB"}, {11, "\rC"}},
         "",
         {},
         "A@0-199 B@200-299 C@300-399 "},
        {", \"idle_time_limit\": 2",
         E{{0, "A"}, {10, "\rB"}},
         "",
         {"--idle-limit", "1"},
         "A@0-99 B@100-199 "},
        {", \"idle_time_limit\": 2",
         E{{0, "A"}, {10, "\rB"}},
         "",
         {"--idle-limit", "none"},
         "A@0-999 B@1000-1099 "},
        {", \"idle_time_limit\": 2, \"duration\": 30",
         E{{0, "A"}, {10, "\rB"}},
         "",
         {},
         "A@0-199 B@200-399 "},
        // Speed scales the recording's time, after the idle limit.
        {"", E{{0, "A"}, {1, "\rB"}, {3, "\rC"}}, "", {"--speed", "2"}, "A@0-49 B@50-149 C@150-249 "},
        {", \"idle_time_limit\": 2", E{{0, "A"}, {10, "\rB"}}, "", {"--speed", "0.5"}, "A@0-399 B@400-499 "},
    };
    for (const Case& c : cases) {
        std::string text = cast("\"width\": 10, \"height\": 2" + std::string(c.header), c.events) + c.trailer;
        Made made = make(text, c.options);
        ASSERT_EQ(made.status, 0) << made.err;
        // A clean import prints nothing to stderr, so any warning fails the case.
        EXPECT_EQ(made.err, "");
        EXPECT_EQ(timeline(made.movie), c.expected) << text;
    }
}

TEST(RecordingTest, LargeTerminalsKeepTheirTopLeft) {
    // Small terminals keep their size; larger ones, from the start or by a
    // resize, give 80 x 25 with a warning naming the recorded size.
    Made small = make(cast("\"width\": 40, \"height\": 10", {{0, "hi"}}));
    ASSERT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.movie.width, 40u);
    EXPECT_EQ(small.movie.height, 10u);

    // Positions are 1-based. R at column 81 and D at row 26 fall outside 80 x 25, C at 25;80 is
    // the bottom-right cell, and TL overwrites the top-left last.
    std::string far = "\x1b[1;81HR\x1b[26;1HD\x1b[25;80HC\x1b[1;1HTL";
    Made large = make(cast("\"width\": 100, \"height\": 30", {{0, far}}));
    ASSERT_EQ(large.status, 0) << large.err;
    EXPECT_NE(large.err.find("line 1: the terminal is 100 x 30; the movie keeps its top-left 80 x 25"),
              std::string::npos)
        << large.err;
    EXPECT_EQ(large.movie.width, 80u);
    EXPECT_EQ(large.movie.height, 25u);
    Frame f = large.movie.frames[0];
    EXPECT_EQ(f.at(0, 0).ch, 'T');
    EXPECT_EQ(f.at(24, 79).ch, 'C');
    EXPECT_EQ(f.at(0, 79).ch, ' ');

    std::string resized = cast("\"width\": 20, \"height\": 5", {{0, "A"}}) + "[1, \"r\", \"90x30\"]\n" +
                          "[2, \"o\", " + json("\x1b[1;85Hx\x1b[1;70Hy") + "]\n";
    Made grown = make(resized);
    ASSERT_EQ(grown.status, 0) << grown.err;
    EXPECT_NE(grown.err.find("line 3: the terminal is 90 x 30"), std::string::npos) << grown.err;
    EXPECT_EQ(grown.movie.width, 80u);
    EXPECT_EQ(screenAtTick(grown.movie, 200).at(0, 69).ch, 'y');
}

// Screens sit at ticks 0 to 1499. Keeping every second tick gives 0, 2, ..., 1498, which is 750
// frames. The last screen at 1499 makes 751, held the usual 100 ticks to 1598.
TEST(RecordingTest, MoreThan1000ScreensAreSampled) {
    // 1500 distinct screens one tick apart: every second tick is kept, and the last.
    std::vector<std::pair<double, std::string>> events;
    for (int i = 0; i < 1500; ++i) events.push_back({i / 100.0, "\r" + std::to_string(i)});
    Made made = make(cast("\"width\": 10, \"height\": 2", events));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find("1500 distinct screens, more than a movie's 1000 frames; the screen is sampled "
                            "every 2 ticks (20 ms)"),
              std::string::npos)
        << made.err;
    EXPECT_EQ(made.movie.frameCount, 751);
    const Cue& last = made.movie.cues.back();
    EXPECT_EQ(last.start, 1499);
    EXPECT_EQ(last.end, 1598);
    const Frame& f = made.movie.frames[size_t(last.frame)];
    EXPECT_EQ(
        std::string({char(f.at(0, 0).ch), char(f.at(0, 1).ch), char(f.at(0, 2).ch), char(f.at(0, 3).ch)}),
        "1499");
}

TEST(RecordingTest, MalformedRecordingsNameTheirLine) {
    const std::string header = "{\"version\": 2, \"width\": 10, \"height\": 2}\n";
    const std::string ok = "[0.5, \"o\", \"x\"]\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "line 1: the file is empty"},
        {"{\"version\": 2, \"width\": 10\n", "line 1: the header is not an asciicast JSON object"},
        {"{\"version\": 4, \"width\": 10, \"height\": 2}\n",
         "line 1: the header is not asciicast version 2 or 3"},
        {"{\"version\": 2, \"width\": 0, \"height\": 2}\n", "line 1: the header's \"width\" must be"},
        {"{\"version\": 2, \"width\": 10, \"height\": 2, \"idle_time_limit\": \"x\"}\n",
         "line 1: the header's \"idle_time_limit\" is not"},
        {header + ok + "[1, \"o\", \"x\"\n" + ok, "line 3: the event is not valid JSON"},
        {header + "{\"t\": 1}\n", "line 2: expected an event [time, type, data]"},
        {header + "[\"1\", \"o\", \"x\"]\n", "line 2: the event's time is not a number"},
        {header + "[-1, \"o\", \"x\"]\n", "line 2: the event's time -1 is not a time"},
        {header + ok + "\n" + "[0.4, \"o\", \"x\"]\n", "line 4: time 0.4 goes back from 0.5"},
        {header + "[1, \"o\", 5]\n", "line 2: the payload of an \"o\" event is not a string"},
        {header + "[1, \"x\", {}]\n", "line 2: unknown event type \"x\" with a payload that is not a string"},
        {header + "[1, \"r\", \"80by25\"]\n", "line 2: a resize needs \"COLUMNSxROWS\""},
        {header + "[1, \"r\", \"2000x25\"]\n", "line 2: a resize needs \"COLUMNSxROWS\""},
    };
    for (const Case& c : cases) {
        Made made = make(c.text);
        EXPECT_EQ(made.status, 1) << c.text;
        EXPECT_NE(made.err.find(std::string("rec.cast: ") + c.message), std::string::npos) << made.err;
        EXPECT_FALSE(made.written) << c.text;
    }
}

TEST(RecordingTest, ACutOffLastLineAndUnknownEventsAreNotErrors) {
    std::string text = cast("\"width\": 10, \"height\": 2", {{0, "A"}}) + "[1, \"x\", \"later\"]\n" +
                       "[2, \"o\", \"\\rB\"]\n[3, \"o\", \"\\rC";
    Made made = make(text);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find("warning: line 5: the last line is cut off"), std::string::npos) << made.err;
    EXPECT_EQ(timeline(made.movie), "A@0-199 B@200-299 ");
}

// An asciicast v3 recording of a `cols` x `rows` terminal: `header` fields
// beyond version and term, then `lines` as they are.
std::string cast3(const std::string& header, const std::string& lines, int cols = 10, int rows = 2) {
    // header goes after the term object, so it must begin with its own comma.
    return "{\"version\": 3, \"term\": {\"cols\": " + std::to_string(cols) +
           ", \"rows\": " + std::to_string(rows) + ", \"type\": \"xterm-256color\"}" + header + "}\n" + lines;
}

TEST(RecordingTest, Version3TimesEventsByIntervals) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> options;
        const char* expected;
        const char* warning; // "" for none
    };
    const Case cases[] = {
        {"intervals add up",
         cast3("", "[0, \"o\", \"A\"]\n[0.5, \"o\", \"\\rB\"]\n[0.494, \"o\", \"\\rC\"]\n"),
         {},
         "A@0-49 B@50-98 C@99-198 ",
         ""},
        {"comments and blank lines are skipped",
         cast3(", \"title\": \"t\", \"command\": \"sh\", \"timestamp\": 1700000000",
               "# a comment\n[0.25, \"o\", \"A\"]\n\n#[9, \"o\", \"\\rX\"]\n[1, \"o\", \"\\rB\"]\n"),
         {},
         " @0-24 A@25-124 B@125-224 ",
         ""},
        {"input, markers and the exit hold the last screen",
         cast3("", "[0, \"o\", \"A\"]\n[1, \"i\", \"q\"]\n[0.5, \"m\", \"\"]\n[1, \"x\", \"0\"]\n"),
         {},
         "A@0-249 ",
         ""},
        {"events after the exit still count",
         cast3("", "[0, \"o\", \"A\"]\n[1, \"x\", \"0\"]\n[1, \"o\", \"\\rB\"]\n"),
         {},
         "A@0-199 B@200-299 ",
         ""},
        {"the idle limit caps each interval",
         cast3(", \"idle_time_limit\": 2",
               "[0, \"o\", \"A\"]\n[10, \"o\", \"\\rB\"]\n[1, \"o\", \"\\rC\"]\n"),
         {},
         "A@0-199 B@200-299 C@300-399 ",
         ""},
        {"--idle-limit none keeps the pauses",
         cast3(", \"idle_time_limit\": 2", "[0, \"o\", \"A\"]\n[10, \"o\", \"\\rB\"]\n"),
         {"--idle-limit", "none"},
         "A@0-999 B@1000-1099 ",
         ""},
        {"a resize, its line counted past comments",
         cast3("", "# c\n[0, \"o\", \"A\"]\n[1, \"r\", \"90x30\"]\n[1, \"o\", \"\\rB\"]\n"),
         {},
         "A@0-199 B@200-299 ",
         "warning: line 4: the terminal is 90 x 30"},
        {"a cut-off last line",
         cast3("", "[0, \"o\", \"A\"]\n# c\n[1, \"o\", \"\\rB\"]\n[1, \"o\", \"\\rC"),
         {},
         "A@0-99 B@100-199 ",
         "warning: line 5: the last line is cut off"},
        {"a cut-off last comment", cast3("", "[0, \"o\", \"A\"]\n# c"), {}, "A@0-99 ", ""},
    };
    for (const Case& c : cases) {
        Made made = make(c.text, c.options);
        ASSERT_EQ(made.status, 0) << c.name << ": " << made.err;
        if (*c.warning)
            EXPECT_NE(made.err.find(c.warning), std::string::npos) << c.name << ": " << made.err;
        else
            EXPECT_EQ(made.err, "") << c.name;
        EXPECT_EQ(timeline(made.movie), c.expected) << c.name;
    }

    // The version 3 term size sets the movie's size.
    Made sized = make(cast3("", "[0, \"o\", \"A\"]\n", 40, 10));
    ASSERT_EQ(sized.status, 0) << sized.err;
    EXPECT_EQ(sized.movie.width, 40u);
    EXPECT_EQ(sized.movie.height, 10u);
}

TEST(RecordingTest, MalformedVersion3NamesItsLine) {
    const std::string ok = "[0.5, \"o\", \"x\"]\n";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"version\": 3, \"width\": 10, \"height\": 2}\n",
         "line 1: the header's \"term\" must be an object with \"cols\" and \"rows\""},
        {"{\"version\": 3, \"term\": {\"cols\": 10}}\n",
         "line 1: the header's \"term.rows\" must be a whole number"},
        {"{\"version\": 3, \"term\": {\"cols\": 1001, \"rows\": 2}}\n",
         "line 1: the header's \"term.cols\" must be"},
        {cast3(", \"idle_time_limit\": -1", ""), "line 1: the header's \"idle_time_limit\" is not"},
        {cast3("", ok + "# c\n[-0.5, \"o\", \"x\"]\n"), "line 4: the event's interval -0.5 is not a time"},
        {cast3("", ok + "[\"1\", \"o\", \"x\"]\n"), "line 3: the event's interval is not a number"},
        {cast3("", ok + "[1, \"x\", 0]\n"), "line 3: the payload of an \"x\" event is not a string"},
        {cast3("", ok + "[1e308, \"o\", \"x\"]\n[1e308, \"o\", \"x\"]\n"),
         "line 4: the recording's time grows"},
        {cast3("", ok + " # not a comment\n"), "line 3: the event is not valid JSON"},
        // Comments are version 3's only.
        {"{\"version\": 2, \"width\": 10, \"height\": 2}\n# c\n", "line 2: the event is not valid JSON"},
    };
    for (const Case& c : cases) {
        Made made = make(c.text);
        EXPECT_EQ(made.status, 1) << c.text;
        EXPECT_NE(made.err.find(std::string("rec.cast: ") + c.message), std::string::npos) << made.err;
        EXPECT_FALSE(made.written) << c.text;
    }
}

// Delays of 0, 0.5 and 1 add up to 0, 0.5 and 1.5 s, which are ticks 0, 50 and 150. The duration
// of 3 holds C to 299.
TEST(RecordingTest, Version1DocumentsAreReadWhole) {
    // One JSON document, written over several lines; each event gives the delay since the last.
    std::string text = "{\n  \"version\": 1, \"width\": 10, \"height\": 2, \"duration\": 3,\n"
                       "  \"stdout\": [[0, \"A\"], [0.5, \"\\rB\"],\n [1, \"\\rC\"]]\n}\n";
    Made made = make(text);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_EQ(timeline(made.movie), "A@0-49 B@50-149 C@150-299 ");

    Made bad =
        make("{\"version\": 1, \"width\": 10, \"height\": 2, \"stdout\": [[0, \"A\"], [\"1\", \"B\"]]}");
    EXPECT_EQ(bad.status, 1);
    // stdout events count from 1, so the second one, whose delay is a string, is event 2.
    EXPECT_NE(bad.err.find("rec.cast: stdout event 2: expected an event [delay, data]"), std::string::npos)
        << bad.err;
    EXPECT_FALSE(bad.written);
}

// A ttyrec record: seconds, microseconds, length, little-endian, then the bytes.
std::string ttyrec(uint32_t sec, uint32_t usec, const std::string& data) {
    std::string r;
    appendI32(r, int32_t(sec));
    appendI32(r, int32_t(usec));
    appendI32(r, int32_t(data.size()));
    return r + data;
}

// The record times 1700000000.9 and 1700000001.4 are 0.5 s apart, so B starts at tick 50. R
// follows B on row 0, in red, which is PC colour 4.
TEST(RecordingTest, TtyrecRecords) {
    // Times count from the first record; the terminal is 80 x 24.
    std::string text = ttyrec(1700000000, 900000, "A") + ttyrec(1700000001, 400000, "\rB\x1b[31mR");
    Made made = make(text, {}, "game.ttyrec");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_EQ(timeline(made.movie), "A@0-49 B@50-149 ");
    EXPECT_EQ(made.movie.height, 24u);
    EXPECT_EQ(made.movie.frames[1].at(0, 1), (Cell{'R', 4, 0, 0}));

    // The first record is 12 + 1 bytes and the second 12 + 8, so the third starts at byte 33.
    // Cutting its 14 bytes to 13 drops its last data byte.
    Made cut = make(text + ttyrec(1700000002, 0, "\rC").substr(0, 13), {}, "game.ttyrec");
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.err.find("warning: record 3 (byte 33): the last record is cut off"), std::string::npos)
        << cut.err;

    // 1700000001.0 is 0.1 s after the first record, which is earlier than the second record's 0.5.
    // The make therefore fails with status 1 and writes no file.
    Made back = make(text + ttyrec(1700000001, 0, "\rC"), {}, "game.ttyrec");
    EXPECT_EQ(back.status, 1);
    EXPECT_NE(back.err.find("game.ttyrec: record 3 (byte 33): time 0.1 goes back from 0.5"),
              std::string::npos)
        << back.err;
    EXPECT_FALSE(back.written);
}

// libvterm 0.1.4 holds 16 parameters of a CSI sequence; these two
// recordings, with 16 and 18 separators, once wrote past them.
TEST(RecordingTest, CsiSequencesWithTooManyParametersImportCleanly) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* file;
    };
    const Case cases[] = {
        {"asciicast",
         "{\"version\":2,\"width\":80,\"height\":25}\n[0.1,\"o\",\"\\u001b[;;;;;;;;;;;;;;;;1J\"]\n",
         "rec.cast"},
        {"ttyrec", ttyrec(1, 0, "\x1b[" + std::string(18, ':') + "J"), "rec"},
    };
    for (const Case& c : cases) {
        Made made = make(c.bytes, {}, c.file);
        EXPECT_EQ(made.status, 0) << c.name << ": " << made.err;
        EXPECT_TRUE(made.written) << c.name;
    }
    // Past the cut sequence the terminal goes on as before.
    Frame f = finalScreen(20, 4, {"AB\x1b[" + std::string(300, ';') + "1mC\x1b[2;1HD"});
    EXPECT_EQ(f.at(0, 2), (Cell{'C', 7, 0, 0}));
    EXPECT_EQ(f.at(1, 0), (Cell{'D', 7, 0, 0}));
}

// A kind is returned only when the records run exactly to the end and their times never go back.
// Equal times pass, and a '{' as the first byte does not make the file an asciicast. Microseconds
// of 1000000 or more, extra bytes after the records, or a cut last record give nullopt.
TEST(RecordingTest, TtyrecsAreKnownByTheirRecords) {
    TempDir dir;
    const std::string records =
        ttyrec(1700000000, 0, "A") + ttyrec(1700000000, 5, "B") + ttyrec(1700000001, 0, "");
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<RecordingKind> kind;
    };
    const Case cases[] = {
        {"records to the end", records, RecordingKind::Ttyrec},
        {"a record whose time is 123 ('{' first)", ttyrec(123, 0, "{x"), RecordingKind::Ttyrec},
        {"two records at the same microsecond", ttyrec(1700000000, 5, "A") + ttyrec(1700000000, 5, "B"),
         RecordingKind::Ttyrec},
        {"an asciicast", "{\"version\": 3, \"term\": {\"cols\": 80, \"rows\": 24}}\n",
         RecordingKind::Asciicast},
        {"the last record cut off", records.substr(0, records.size() - 1), std::nullopt},
        {"bytes past the last record", records + "x", std::nullopt},
        {"a time that goes back", records + ttyrec(1699999999, 999999, "C"), std::nullopt},
        {"microseconds of a second or more", ttyrec(1700000000, 1000000, "A"), std::nullopt},
        {"text", "hello, world\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        writeWholeFile(dir.path("rec"), c.bytes);
        EXPECT_EQ(recordingKindOf(dir.path("rec")), c.kind) << c.name;
    }
}

// A CSI 8;rows;cols t in the first record sets the starting size. records.substr(13) drops the
// 13-byte first record, so the request takes its place. A request in a later record leaves the
// movie's size as it was at the start. An empty side keeps its current value, and a side of 2000
// is ignored without a warning.
TEST(RecordingTest, TtyrecSizes) {
    std::string far = "\x1b[2;85HR\x1b[26;1HD\x1b[1;1HTL";
    std::string records = ttyrec(1700000000, 0, "A") + ttyrec(1700000001, 0, far);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        uint32_t width, height;
        const char* warning; // "" for none
    };
    const Case cases[] = {
        {"80 x 24 by default", records, {}, 80, 24, ""},
        {"--size", records, {"--size", "100x30"}, 80, 25, "warning: the terminal is 100 x 30"},
        {"--size smaller", records, {"--size=40x10"}, 40, 10, ""},
        {"the output asks for a size",
         ttyrec(1700000000, 0, "\x1b[8;30;100t") + records.substr(13),
         {},
         80,
         25,
         "warning: record 1: the terminal is 100 x 30"},
        {"a size asked for later", records + ttyrec(1700000002, 0, "\x1b[8;10;40t"), {}, 80, 24, ""},
        {"--size overrides what the output asks",
         ttyrec(1700000000, 0, "\x1b[8;30;100t"),
         {"--size", "50x20"},
         50,
         20,
         ""},
        {"an empty side keeps its size",
         ttyrec(1700000000, 0, "\x1b[8;;100t"),
         {},
         80,
         24,
         "warning: record 1: the terminal is 100 x 24"},
        {"a side beyond 1000 is refused", ttyrec(1700000000, 0, "\x1b[8;2000;50t"), {}, 80, 24, ""},
    };
    for (const Case& c : cases) {
        Made made = make(c.bytes, c.options, "session");
        ASSERT_EQ(made.status, 0) << c.name << ": " << made.err;
        if (*c.warning)
            EXPECT_NE(made.err.find(c.warning), std::string::npos) << c.name << ": " << made.err;
        else
            EXPECT_EQ(made.err, "") << c.name;
        EXPECT_EQ(made.movie.width, c.width) << c.name;
        EXPECT_EQ(made.movie.height, c.height) << c.name;
    }

    // The size asked for later holds from its tick: row 10 of a 40 x 10 terminal is gone.
    Made later = make(ttyrec(1700000000, 0, "\x1b[24;1HZ") + ttyrec(1700000001, 0, "\x1b[8;10;40t"), {}, "s");
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(screenAtTick(later.movie, 0).at(23, 0).ch, 'Z');
    EXPECT_EQ(screenAtTick(later.movie, 100).at(23, 0).ch, ' ');

    // Status 2 is a usage error: --size is refused for an asciicast whose header gives the size,
    // and for a size not written as COLSxROWS.
    Made cast = make(cast3("", "[0, \"o\", \"A\"]\n"), {"--size", "40x10"});
    EXPECT_EQ(cast.status, 2);
    EXPECT_NE(cast.err.find("--size applies to recordings whose header gives no size"), std::string::npos)
        << cast.err;
    Made bad = make(records, {"--size", "40by10"}, "game.ttyrec");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--size takes COLSxROWS"), std::string::npos) << bad.err;
}

TEST(RecordingTest, WideGlyphsOnATerminalOneColumnWide) {
    // Every road to a terminal one column wide, then a glyph two columns wide
    // (CJK, an emoji, a fullwidth letter): the glyph shows as one without a
    // CP437 byte, in the one column kept, and nothing crashes.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        const char* file;
    };
    const Case cases[] = {
        {"the header", cast("\"width\": 1, \"height\": 6", {{0.5, "\u4e2d"}}), {}, "rec.cast"},
        {"a version 2 resize",
         cast("\"width\": 20, \"height\": 6", {}) +
             "[0.1, \"r\", \"1x6\"]\n[0.5, \"o\", \"\\u001b[?7l\U0001F600\"]\n",
         {},
         "rec.cast"},
        {"a version 3 resize",
         cast3("", "[0.1, \"r\", \"1x6\"]\n[0.5, \"o\", \"\uff21\"]\n", 20, 6),
         {},
         "rec.cast"},
        {"a ttyrec's size request", ttyrec(1, 0, "\x1b[8;6;1t\u4e2d"), {}, "session"},
        {"a glyph split by a control", ttyrec(1, 0, "\x1b[8;6;1t\xe4\n\xb8\xad"), {}, "session"},
        {"--size", ttyrec(1, 0, "\u4e2d"), {"--size", "1x6"}, "session"},
    };
    for (const Case& c : cases) {
        Made made = make(c.bytes, c.options, c.file);
        ASSERT_EQ(made.status, 0) << c.name << ": " << made.err;
        Frame last = screenAtTick(made.movie, int64_t(1) << 40);
        // For the split glyph, the line feed inside its bytes moves the cursor down first, so its
        // '?' is looked for on row 1.
        int row = std::string(c.name) == "a glyph split by a control" ? 1 : 0;
        EXPECT_EQ(last.at(row, 0).ch, '?') << c.name;
        EXPECT_EQ(last.at(row, 1).ch, ' ') << c.name << ": the second column is not the movie's";
    }
    // Text on a terminal one column wide keeps its first column.
    Made text = make(cast("\"width\": 1, \"height\": 3", {{0, "A\r\nB"}}));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.movie.width, 1u);
    Frame last = screenAtTick(text.movie, int64_t(1) << 40);
    EXPECT_EQ(std::string({char(last.at(0, 0).ch), char(last.at(1, 0).ch)}), "AB");
}

// Status 2 marks a bad option: a speed of zero, or an idle limit given for a description.
TEST(RecordingTest, TimingOptionsNeedARecordingAndAPositiveNumber) {
    Made zero = make(cast("\"width\": 10, \"height\": 2", {{0, "A"}}), {"--speed", "0"});
    EXPECT_EQ(zero.status, 2);
    EXPECT_NE(zero.err.find("--speed takes a positive number"), std::string::npos) << zero.err;
    Made description = make("size 10 2\n", {"--idle-limit", "2"}, "movie.txt");
    EXPECT_EQ(description.status, 2);
    EXPECT_NE(description.err.find("apply to recordings only"), std::string::npos) << description.err;
}

// Cells as they look: byte 0 is a blank, and a blank's text colour is unseen.
bool sameLook(Cell a, Cell b) {
    auto blank = [](const Cell& c) { return c.ch == 0 || c.ch == ' '; };
    if (blank(a) != blank(b) || (a.bg & 7) != (b.bg & 7)) return false;
    return blank(a) || (a.ch == b.ch && (a.fg & 7) == (b.fg & 7) && bool(a.bright) == bool(b.bright));
}

// Exports `movie`, makes it back, and checks the screen at every tick.
void expectRoundTrip(const MovieData& movie) {
    // The movie goes out as asciicast text and comes back through make, which must succeed without
    // warnings.
    Made back = make(exportAsciicast(movie));
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "");
    std::vector<std::pair<int64_t, Frame>> a, b;
    // Each callback receives a tick and its screen, collected as (tick, screen) pairs in the order
    // sweepScreens reports them.
    sweepScreens(movie, [&](int64_t t, const Frame& s) { a.push_back({t, s}); });
    sweepScreens(back.movie, [&](int64_t t, const Frame& s) { b.push_back({t, s}); });
    // The last tick compared is the later of the two movies' ends, so the longer movie's tail is
    // still checked against the other's final screen.
    int64_t last = std::max(ticksPlayed(movie), ticksPlayed(back.movie)) - 1;
    size_t ia = 0, ib = 0;
    Frame sa = clearedScreen(), sb = clearedScreen();
    // t jumps to the next change in either list, so each stretch where both screens stay the same
    // is checked once. When no change is left, next is last + 1 and the loop ends.
    for (int64_t t = 0; t <= last;) {
        while (ia < a.size() && a[ia].first <= t) sa = a[ia++].second;
        while (ib < b.size() && b[ib].first <= t) sb = b[ib++].second;
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col)
                ASSERT_TRUE(sameLook(sa.at(row, col), sb.at(row, col)))
                    << "tick " << t << " row " << row << " col " << col;
        int64_t next = last + 1;
        if (ia < a.size()) next = std::min(next, a[ia].first);
        if (ib < b.size()) next = std::min(next, b[ib].first);
        t = next;
    }
}

TEST(RecordingTest, ExportedMoviesComeBackTheSame) {
    // Every byte in every colour, overlapping cues with transparent blanks.
    expectRoundTrip(sampleMovie(3, 80, 25, 0));
    MovieData overlapping = sampleMovie(4, 50, 12, 9);
    // Cues read as frame, start and end. Two of them let blanks show what lies beneath, cue 3
    // lasts a single tick, and frame 0 returns at 60 after ticks 41-59 with no cue.
    overlapping.cues = {{0, 0, 30},
                        {1, 5, 12, -1, -1, -1, CUE_SKIP_BLANKS},
                        {2, 10, 40, -1, -1, -1, CUE_SKIP_BLANKS},
                        {3, 38, 38},
                        {0, 60, 61}};
    // Every third column gets a blank, on row col % SCREEN_ROWS, so the skipped blanks spread
    // across many rows.
    for (Frame& f : overlapping.frames)
        for (int col = 0; col < SCREEN_COLS; col += 3) f.at(col % SCREEN_ROWS, col).ch = ' ';
    expectRoundTrip(overlapping);

    // The demo description comes from the source tree named by CELLCINE_SOURCE_DIR, and the test
    // stops if that variable is unset.
    const char* source = std::getenv("CELLCINE_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "CELLCINE_SOURCE_DIR names the source tree";
    std::string demoPath = std::string(source) + "/demo/movie.txt";
    MovieData demo;
    SourceError error;
    // parseDescription is given a reader that loads whole files from disk and reports why a read
    // failed; the marker test passes {} instead.
    SourceReader read = [](const std::string& path, std::string& bytes, std::string& why) {
        return readWholeFile(path, bytes, why);
    };
    ASSERT_TRUE(parseDescription(readWholeFile(demoPath), demoPath, read, demo, error)) << error.message;
    expectRoundTrip(demo);
}

} // namespace
