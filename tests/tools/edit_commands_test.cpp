// cmvtool cut, join and redact: inputs of every kind, where OUT may go, and
// redact's proof that `cmvtool find` finds nothing afterwards.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <unistd.h>

#include "movie/reader.h"
#include "movie/writer.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

struct CommandRun {
    int status;
    std::string out, err;
};

// Runs the tool in-process with string streams in place of stdout and stderr, so each test can
// compare the exact text and status of one command.
CommandRun runTool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = runCmvtool(args, out, err);
    return {status, out.str(), err.str()};
}

// Loads a whole movie file into memory and parses it; a parse failure is recorded against the
// path, but the MovieData is still returned so later checks in the test keep running.
MovieData readMovie(const std::string& path) {
    std::string bytes = readWholeFile(path);
    MemorySource source(bytes.data(), bytes.size());
    MovieData m;
    EXPECT_TRUE(parseMovie(source, m, nullptr)) << path;
    return m;
}

class EditCommandsTest : public testing::Test {
  protected:
    // Frame a holds "pw: s3cr" at columns 4-7 and frame b has "et!" at columns 8-10; cue b lays
    // frame b over cue a from tick 50 to 80, so only then does row 2 read the whole word. The
    // title and the marker at tick 150 also contain it.
    void SetUp() override {
        writeWholeFile(dir.path("d.txt"), "frame a\n|login: alice\n|pw: s3cr\nend\n"
                                          "frame b\n|\n|        et!\nend\n"
                                          "frame c\n|$ ls\nend\n"
                                          "cue a 0 99\ncue b 50 80 blanks\ncue c 100 199\n"
                                          "string 1 title=s3cret! demo\nmarker 150 after s3cret!\n");
        // Every test starts from both the text source d.txt and the movie d.cmv built from it; if
        // make fails, the test stops here.
        ASSERT_EQ(runTool({"make", "-o", dir.path("d.cmv"), dir.path("d.txt")}).status, 0);
    }
    // A fresh directory per test, so outputs such as r.cmv or o.cmv never leak between tests.
    TempDir dir;
};

TEST_F(EditCommandsTest, RedactPaintsTextComposedAcrossFramesThenFindFindsNothing) {
    // "s3cret!" shows only while the overlay finishes the word.
    ASSERT_EQ(runTool({"find", "s3cret!", dir.path("d.cmv")}).status, 0);
    // Two patterns are given at once, and the input is the text source, so redact also reads that
    // kind of file.
    CommandRun r = runTool({"redact", "s3cret!", "alice", dir.path("d.txt"), "-o", dir.path("r.cmv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The 2 strings are the title entry and the marker entry, which both contain "s3cret!".
    EXPECT_EQ(r.out, "painted over 2 matches on 3 screens and in 2 strings\n");
    // find exits 1 when nothing matches, so each pattern is checked on its own.
    for (const char* text : {"s3cret!", "alice"}) {
        CommandRun find = runTool({"find", text, dir.path("r.cmv")});
        EXPECT_EQ(find.status, 1) << text << ": " << find.out;
    }
    EXPECT_EQ(runTool({"find", "login:", dir.path("r.cmv")}).status, 0) << "the rest stays";
    // The other text of the title entry stays; each of the seven bytes of "s3cret!" becomes the
    // byte 0xDB.
    EXPECT_EQ(readMovie(dir.path("r.cmv")).stringTable1.entries[0],
              "title=\xDB\xDB\xDB\xDB\xDB\xDB\xDB demo");

    // With -i, "ALICE" reaches "alice"; without, a capital asks for that case.
    EXPECT_EQ(runTool({"redact", "ALICE", dir.path("d.cmv"), "-o", dir.path("n.cmv")}).out,
              "painted over 0 matches on 0 screens and in 0 strings\n");
    // With -i the capitalised pattern still matches "alice", and --with replaces the default paint
    // with '*'.
    ASSERT_EQ(
        runTool({"redact", "-i", "--with", "*", "ALICE", dir.path("d.cmv"), "-o", dir.path("i.cmv")}).status,
        0);
    EXPECT_EQ(runTool({"find", "-i", "ALICE", dir.path("i.cmv")}).status, 1);
    // "alice" has five letters, so five asterisks now stand where it was.
    EXPECT_EQ(runTool({"find", "*****", dir.path("i.cmv")}).status, 0);

    // A regex, proved by find with the same flags; what it did not match stays.
    CommandRun found = runTool({"find", "--regex", "^[a-z]+:", dir.path("d.cmv")});
    // Each match is reported as path, first tick shown, 1-based row, then the row's text; "$ ls"
    // in frame c starts with '$' and is not matched.
    EXPECT_EQ(found.out, dir.path("d.cmv") + ":0:1: login: alice\n" + dir.path("d.cmv") + ":0:2: pw: s3cr\n");
    ASSERT_EQ(runTool({"redact", "--regex", "^[a-z]+:", dir.path("d.cmv"), "-o", dir.path("x.cmv")}).status,
              0);
    EXPECT_EQ(runTool({"find", "--regex", "^[a-z]+:", dir.path("x.cmv")}).status, 1);
    // Only the "login:" prefix was painted, so the "alice" after it can still be found.
    EXPECT_EQ(runTool({"find", "alice", dir.path("x.cmv")}).status, 0);
}

TEST_F(EditCommandsTest, RedactingARandomWordFromARandomMovieLeavesFindNothing) {
    const std::vector<std::string> words = {"alpha", "bravo", "delta", "echo", "fox", "golf", "hotel"};
    // Fixed seeds make each generated movie the same on every run, and the seed appears in each
    // failure message.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](size_t n) { return size_t(rng() % n); };
        std::string text;
        // Two to five frames.
        int frames = 2 + int(pick(4));
        for (int f = 0; f < frames; ++f) {
            text += "frame f" + std::to_string(f) + "\n";
            for (int row = 0; row < 3; ++row) {
                // Each row starts with 0 to 5 spaces.
                std::string line(size_t(pick(6)), ' ');
                for (int w = 0; w < 3; ++w) {
                    // Halves of words too: overlays complete them.
                    std::string word = words[pick(words.size())];
                    // One word in three is cut to its first half: "golf" becomes "go" and "fox"
                    // becomes "f".
                    line += pick(3) == 0 ? word.substr(0, word.size() / 2) : word;
                    // Zero to two spaces follow each word, so neighbouring words can run together
                    // into new text.
                    line += std::string(pick(3), ' ');
                }
                text += "|" + line + "\n";
            }
            text += "end\n";
        }
        // Six cues with random frames, starting at ticks 0-199 and lasting 0-99 more ticks; half
        // of them overlay with blanks, so words can be composed across frames.
        for (int c = 0; c < 6; ++c) {
            int start = int(pick(200));
            text += "cue f" + std::to_string(pick(size_t(frames))) + " " + std::to_string(start) + " " +
                    std::to_string(start + int(pick(100))) + (pick(2) ? " blanks" : "") + "\n";
        }
        std::string word = words[pick(words.size())];
        // The same word goes into the title so that the string table has a match too.
        text += "string 1 title=" + word + "\n";
        writeWholeFile(dir.path("rand.txt"), text);
        CommandRun r = runTool({"redact", word, dir.path("rand.txt"), "-o", dir.path("rand.cmv")});
        ASSERT_EQ(r.status, 0) << "seed " << seed << ": " << r.err;
        CommandRun find = runTool({"find", word, dir.path("rand.cmv")});
        // The generated source is printed with the failure, so the failing movie can be rebuilt.
        EXPECT_EQ(find.status, 1) << "seed " << seed << ", " << word << ":\n" << find.out << text;
    }
}

TEST_F(EditCommandsTest, CutAndJoinTakeAnyKindAndWriteAMovie) {
    writeWholeFile(dir.path("art.ans"), "\x1b[1;33mart\x1b[0m\r\n");
    // "0.5s" reads as tick 50. The range removes ticks 50-149: cue a (0-99) keeps 0-49, cue b
    // (50-80) is dropped, and cue c (100-199) keeps 150-199, which moves back 100 ticks to 50-99.
    CommandRun cut =
        runTool({"cut", "--from", "0.5s", "--to", "150", dir.path("d.txt"), "-o", dir.path("c.cmv")});
    ASSERT_EQ(cut.status, 0) << cut.err;
    MovieData c = readMovie(dir.path("c.cmv"));
    // The overlay inside the range goes; the last cue's part after it moves back.
    ASSERT_EQ(c.cues.size(), 2u);
    EXPECT_EQ(c.cues[0].end, 49);
    EXPECT_EQ(c.cues[1].start, 50);
    EXPECT_EQ(c.cues[1].end, 99);
    // Entry 0 is the title; the marker moves with the timeline from 150 to 50 and is written as
    // "marker=50 …".
    EXPECT_EQ(c.stringTable1.entries[1], "marker=50 after s3cret!");

    // With --keep only ticks 100-120 stay, which only cue c covers.
    CommandRun keep = runTool(
        {"cut", "--keep", "--from", "100", "--to", "120", dir.path("d.cmv"), "-o", dir.path("k.cmv")});
    ASSERT_EQ(keep.status, 0) << keep.err;
    EXPECT_EQ(readMovie(dir.path("k.cmv")).frames.size(), 1u) << "frames no cue shows go";

    CommandRun join =
        runTool({"join", dir.path("d.cmv"), dir.path("art.ans"), dir.path("d.cmv"), "-o", dir.path("j.cmv")});
    ASSERT_EQ(join.status, 0) << join.err;
    MovieData j = readMovie(dir.path("j.cmv"));
    // The second copy of d adds no new frames, so the count is d's 3 plus the art's 1.
    EXPECT_EQ(j.frames.size(), 4u) << "d's frames once, and the art's";
    CommandRun info = runTool({"find", "$ ls", dir.path("j.cmv")});
    // Frame c first shows at tick 100 in the first copy of d.
    EXPECT_NE(info.out.find(":100:1:"), std::string::npos) << info.out;
}

TEST_F(EditCommandsTest, OutReplacesFileOnlyInPlaceAndRefusalsWriteNothing) {
    // The bytes are kept so the test can prove that no refused command touched the movie.
    std::string movie = dir.path("d.cmv"), before = readWholeFile(movie);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"cut", "--from", "1", "--to", "5", movie, "-o", movie}, 2, "same file as the input"},
        {{"redact", "pw", movie, "-o", movie}, 2, "same file as the input"},
        {{"join", movie, dir.path("d.txt"), "-o", movie}, 2, "same file as the input"},
        {{"cut", "--from", "1", "--to", "5", "--in-place", dir.path("d.txt")}, 2, "movie file only"},
        {{"cut", "--from", "5", "--to", "5", movie, "-o", dir.path("o.cmv")}, 2, "end after it starts"},
        {{"cut", "--from", "1x", "--to", "5", movie, "-o", dir.path("o.cmv")}, 2, "not a tick"},
        {{"cut", "--from", "0", "--to", "400", movie, "-o", dir.path("o.cmv")}, 2, "whole timeline"},
        {{"cut", "--to", "5", movie, "-o", dir.path("o.cmv")}, 2, "--from A --to B"},
        {{"redact", "--with", " ", "pw", movie, "-o", dir.path("o.cmv")}, 2, "not a space"},
        {{"redact", "--regex", "(", movie, "-o", dir.path("o.cmv")}, 2, "not an extended regular expression"},
        {{"redact", "$", movie, "--with", "$", "-o", dir.path("o.cmv")}, 1, "remain"},
        {{"join", movie, dir.path("missing.cmv"), "-o", dir.path("o.cmv")}, 2, "missing.cmv"},
    };
    // Every case has to fail with the status shown and put the expected words on stderr; status 2
    // is a usage fault, and the redact case that leaves matches gives 1.
    for (const Case& c : cases) {
        CommandRun r = runTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(readWholeFile(movie), before);
    // o.cmv must not exist after any case, including the redact that failed with status 1.
    EXPECT_NE(::access(dir.path("o.cmv").c_str(), F_OK), 0) << "nothing written";

    ASSERT_EQ(runTool({"redact", "--in-place", "alice", movie}).status, 0);
    EXPECT_EQ(runTool({"find", "alice", movie}).status, 1);
    // --in-place together with -o naming the same file is accepted. Cutting ticks 0-49 moves cue
    // a's remaining ticks 50-99 back to 0-49.
    ASSERT_EQ(runTool({"cut", "--from", "0", "--to", "50", "--in-place", movie, "-o", movie}).status, 0);
    EXPECT_EQ(readMovie(movie).cues[0].end, 49);
}

} // namespace
