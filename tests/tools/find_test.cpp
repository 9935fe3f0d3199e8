// `cmvtool find` on every kind of file the viewer opens, and its exit statuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "movie/writer.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

struct FindRun {
    int status;
    std::string out, err;
};

// Puts "find" before the arguments, so each case lists only the options, pattern and files.
FindRun runFind(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"find"};
    all.insert(all.end(), args.begin(), args.end());
    std::ostringstream out, err;
    int status = runCmvtool(all, out, err);
    return {status, out.str(), err.str()};
}

class FindCommandTest : public testing::Test {
  protected:
    void SetUp() override {
        // The cues show frame b, a, b, a, so frame a's two "make" rows first appear at ticks 100
        // and 300; the second row has non-ASCII bytes for the case tests.
        writeWholeFile(dir.path("d.txt"), "frame a\n|$ make all\n|  Caf\xC3\xA9 make\nend\n"
                                          "frame b\n|$ ls\nend\n"
                                          "cue b 0 99\ncue a 100 199\ncue b 200 299\ncue a 300 310\n");
        std::ostringstream out, err;
        ASSERT_EQ(runCmvtool({"make", "-o", dir.path("d.cmv"), dir.path("d.txt")}, out, err), 0) << err.str();
        // A text source without cues: its matches are labelled by a 1-based frame number in place
        // of a tick.
        writeWholeFile(dir.path("still.txt"), "frame a\n|nothing\nend\nframe b\n|one make\n|two make\nend\n");
        // An asciicast whose "make" is typed in two output events, at 0.5 s and 1.0 s; the third
        // event clears the screen and draws "make" again.
        writeWholeFile(dir.path("rec.cast"),
                       "{\"version\": 2, \"width\": 20, \"height\": 3}\n"
                       "[0.5, \"o\", \"$ ma\"]\n[1.0, \"o\", \"ke\\r\\n\"]\n"
                       "[2.0, \"o\", \"\\u001b[2J\\u001b[Hmake \\u001b[31m\\u0007\"]\n");
        writeWholeFile(dir.path("art.ans"), "\x1b[1;33mMake\x1b[0m it\r\n");
    }
    TempDir dir;
};

TEST_F(FindCommandTest, PrintsTheFirstTickOfEachMatchOnEveryKind) {
    std::string movie = dir.path("d.cmv");
    FindRun r = runFind({"make", movie});
    EXPECT_EQ(r.status, 0) << r.err;
    // Each separate showing of frame a is reported once, at its first tick, with one line per
    // matching row.
    EXPECT_EQ(r.out, movie + ":100:1: $ make all\n" + movie + ":100:2:   Caf\xC3\xA9 make\n" + movie +
                         ":300:1: $ make all\n" + movie + ":300:2:   Caf\xC3\xA9 make\n");

    std::string rec = dir.path("rec.cast");
    r = runFind({"make", rec});
    EXPECT_EQ(r.status, 0) << r.err;
    // The word is complete only when "ke" arrives at 1.0 s, so the first match is tick 100, not
    // 50; the redraw after the clear gives tick 200.
    EXPECT_EQ(r.out, rec + ":100:1: $ make\n" + rec + ":200:1: make\n") << "typed in two parts; then redrawn";

    std::string still = dir.path("still.txt");
    // Several files in one call are searched in turn, each with its own kind.
    r = runFind({"make", still, dir.path("art.ans")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(still + ":frame 2:1: one make\n" + still + ":frame 2:2: two make\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(dir.path("art.ans") + ":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": Make it\n"), std::string::npos) << r.out;
}

TEST_F(FindCommandTest, CaseAndExitStatuses) {
    std::string movie = dir.path("d.cmv");
    struct Case {
        std::vector<std::string> args;
        int status;
        size_t lines;
    } cases[] = {
        {{"MAKE", movie}, 1, 0},
        {{"-i", "MAKE", movie}, 0, 4},
        {{"CAF\xC3\x89", movie}, 1, 0},
        {{"caf\xC3\xA9", movie}, 0, 2},
        {{"-i", "CAF\xC3\x89", movie}, 0, 2},
        {{"\xE2\x82\xAC", movie}, 1, 0}, // no CP437 glyph: never found
        {{"make all\n", movie}, 1, 0},
        {{"make", dir.path("missing.cmv"), movie}, 2, 4},
        {{"make"}, 2, 0},
        {{"", movie}, 2, 0},
        {{"-x", "make", movie}, 2, 0},
    };
    for (const Case& c : cases) {
        FindRun r = runFind(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.err;
        // Counting newlines on stdout gives the number of match lines.
        EXPECT_EQ(size_t(std::count(r.out.begin(), r.out.end(), '\n')), c.lines) << c.args[0];
    }
    EXPECT_EQ(runFind({"--help"}).status, 0);
}

TEST_F(FindCommandTest, SearchesTheScreensTheViewerShows) {
    // Art taller than the screen scrolls, as in the viewer: its 26th row is shown.
    std::string tall;
    // Thirty rows against a 25-row screen, so "Row 26" is visible only once the art scrolls.
    for (int row = 1; row <= 30; ++row) tall += "Row " + std::to_string(row) + "\r\n";
    writeWholeFile(dir.path("tall.ans"), tall);
    FindRun r = runFind({"Row 26", dir.path("tall.ans")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(": Row 26\n"), std::string::npos) << r.out;

    // A movie without cues: only its width and height are searched.
    MovieData small;
    small.width = 10;
    small.height = 3;
    small.frameCount = 1;
    // One frame with no cues; at() also reaches cells outside the 10x3 size, so text can be placed
    // there.
    small.frames.assign(1, Frame{});
    auto put = [&](int row, int col, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) small.frames[0].at(row, col + int(i)).ch = uint8_t(text[i]);
    };
    // Row index 2 is inside the 3 rows, so it is reported as row 3.
    put(2, 0, "inside");
    put(3, 0, "below");
    // "edge" starts at column 8 and runs past width 10, and "beyond" starts at column 12, so
    // neither can be found whole.
    put(0, 8, "edge");
    put(1, 12, "beyond");
    std::string movie = dir.path("small.cmv");
    writeWholeFile(movie, serializeMovie(small));
    EXPECT_EQ(runFind({"inside", movie}).out, movie + ":frame 1:3: inside\n");
    for (const char* hidden : {"below", "edge", "beyond"}) {
        FindRun h = runFind({hidden, movie});
        EXPECT_EQ(h.status, 1) << hidden << ": " << h.out;
    }
}

TEST_F(FindCommandTest, RowsAndNamesAreSafeToPrint) {
    std::string name = dir.path("bell\x07.txt");
    // The file name holds a control byte; the row ends with multi-byte text.
    writeWholeFile(name, "frame a\n|make \xE2\x86\x90\xE2\x98\xBA\nend\n");
    FindRun r = runFind({"make", name});
    EXPECT_EQ(r.status, 0);
    // The control byte in the name is written out as the four characters "\x07", and the row's
    // other bytes are printed as they are.
    EXPECT_EQ(r.out, dir.path("bell\\x07.txt") + ":frame 1:1: make \xE2\x86\x90\xE2\x98\xBA\n");
}

} // namespace
