// The commands end to end on real files: a round trip through make, check
// and info, and a table of faults with their exit status and message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "movie/writer.h"
#include "platform/file.h"
#include "tools/commands.h"
#include "tools/description.h"

namespace {

struct Result {
    int status;
    std::string out, err;
};

Result run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = runCmvtool(args, out, err);
    return {status, out.str(), err.str()};
}

// A fresh directory for one test's files.
class CommandsTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cmvtool-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

const char* const DESCRIPTION = "size 40 12\n"
                                "color R red black bright\n"
                                "frame one\n|╔═╗ hello\ncolors\n|RRR\nend\n"
                                "frame two from one shift 1 1\n"
                                "cue one 0 2s\n"
                                "cue two 50 1.99s blanks aux 4 5 6\n"
                                "string 1 title\n"
                                "string 1\n";

TEST_F(CommandsTest, MakeThenCheckThenInfo) {
    std::string source = write("movie.txt", DESCRIPTION);
    Result made = run({"make", "-o", path("movie.cmv"), source});
    ASSERT_EQ(made.status, EXIT_OK) << made.err;
    EXPECT_EQ(made.err, "");

    Result checked = run({"check", path("movie.cmv")});
    EXPECT_EQ(checked.status, EXIT_OK) << checked.err;
    EXPECT_EQ(checked.out, path("movie.cmv") + ": valid: 2 frames, 40 x 12, 2 cues, 202 ticks\n");

    Result info = run({"info", path("movie.cmv")});
    ASSERT_EQ(info.status, EXIT_OK) << info.err;
    const std::string want = "file: " + path("movie.cmv") +
                             "\n"
                             "size: 16069 bytes\n"
                             "frame count: 2\n"
                             "width: 40\n"
                             "height: 12\n"
                             "cues: 2\n"
                             "     #  frame       start         end   aux0   aux1   aux2  flags\n"
                             "     0      0           0         200     -1     -1     -1  0x0000\n"
                             "     1      1          50         199      4      5      6  0x0001 blanks\n"
                             "string table 1: 2 entries\n"
                             "     0  \"title\"\n"
                             "     1  (empty)\n"
                             "string table 2: 0 entries\n"
                             "duration: 202 ticks (2.02 s)\n";
    EXPECT_EQ(info.out, want);

    // The file holds exactly what the description says, cell for cell.
    MovieData fromText;
    SourceError error;
    ASSERT_TRUE(parseDescription(DESCRIPTION, "movie.txt", nullptr, fromText, error));
    EXPECT_EQ(read("movie.cmv"), serializeMovie(fromText));
}

TEST_F(CommandsTest, MakeFromAnsiArtPlaysTheFramesInTurn) {
    std::string a = write("a.ans", "\x1b[1;31mA\x1a" + std::string("SAUCE00") + std::string(121, ' '));
    std::string b = write("b.ANS", "\x1b[3;3HB");
    ASSERT_EQ(run({"make", "--hold", "50", a, b, "-o", path("art.cmv")}).status, EXIT_OK);

    File file;
    ASSERT_TRUE(file.open(path("art.cmv").c_str(), File::Mode::ReadOnly));
    FileSource source(file);
    MovieData m;
    ASSERT_TRUE(parseMovie(source, m, nullptr));
    ASSERT_EQ(m.frameCount, 2);
    EXPECT_EQ(m.frames[0].at(0, 0), (Cell{'A', 4, 0, 1}));
    EXPECT_EQ(m.frames[0].at(0, 1), (Cell{' ', 7, 0, 0})) << "the SAUCE record is not art";
    EXPECT_EQ(m.frames[1].at(2, 2).ch, 'B');
    ASSERT_EQ(m.cues.size(), 2u);
    EXPECT_EQ(m.cues[0], (Cue{0, 0, 49}));
    EXPECT_EQ(m.cues[1], (Cue{1, 50, 99}));
}

TEST_F(CommandsTest, AFailedMakeLeavesTheOldFileAndNoTemporaryFile) {
    write("movie.cmv", "old");
    std::string source = write("bad.txt", "frame a\n|x\n");
    Result r = run({"make", "-o", path("movie.cmv"), source});
    EXPECT_EQ(r.status, EXIT_INVALID);
    EXPECT_EQ(read("movie.cmv"), "old");
    EXPECT_EQ(entries(), (std::vector<std::string>{"bad.txt", "movie.cmv"}));
}

TEST_F(CommandsTest, ExportWritesTheRecordingToAFileOrStandardOutput) {
    write("m.txt", "frame a\n|hi\nend\ncue a 0 0\n");
    ASSERT_EQ(run({"make", "-o", path("m.cmv"), path("m.txt")}).status, EXIT_OK);
    Result toStdout = run({"export", "--asciicast", path("m.cmv"), "-o", "-"});
    ASSERT_EQ(toStdout.status, EXIT_OK) << toStdout.err;
    EXPECT_EQ(toStdout.out.substr(0, toStdout.out.find('\n')),
              R"({"version": 2, "width": 80, "height": 25})");
    ASSERT_EQ(run({"export", "-o", path("m.cast"), "--asciicast", path("m.cmv")}).status, EXIT_OK);
    EXPECT_EQ(read("m.cast"), toStdout.out);
}

// Movie files with one fault each, built from a valid two-frame movie.
std::string validMovie() {
    MovieData m;
    m.frameCount = 2;
    m.frames.assign(2, Frame{});
    m.cues = {{0, 0, 9}};
    return serializeMovie(m);
}
std::string patched(std::string bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (8 * i));
    return bytes;
}

struct Fault {
    const char* name;
    std::vector<std::string> args; // "@NAME" is the test file NAME
    int status;
    std::string message; // a part of standard error (or standard output for status 0)
};

class CommandFaultTest : public CommandsTest, public testing::WithParamInterface<Fault> {};

TEST_P(CommandFaultTest, ExitsWithTheRightStatusAndSaysWhy) {
    const Fault& f = GetParam();
    std::string valid = validMovie();
    write("ok.cmv", valid);
    write("short.cmv", valid.substr(0, 100));
    write("negative.cmv", patched(valid, 0, uint32_t(-1)));
    write("huge-cues.cmv", patched(valid, 16012, 4294967));
    write("huge-table.cmv", patched(valid, 16016 + 18, 70000));
    write("far-cue.cmv", patched(valid, 16016, 0x0000'0007)); // cue frame 7 of 2
    write("bad.txt", "frame a\n|x\nend\ncue a 0 1 blank\n");
    write("ans.txt", "frame a ans missing.ans\n");
    write("a.ans", "x");
    mkdir(path("subdir").c_str(), 0755);
    std::vector<std::string> args;
    for (const std::string& a : f.args) args.push_back(a[0] == '@' ? path(a.substr(1)) : a);

    Result r = run(args);
    EXPECT_EQ(r.status, f.status) << r.out << r.err;
    const std::string& text = f.status == EXIT_OK ? r.out : r.err;
    EXPECT_NE(text.find(f.message), std::string::npos) << text;
    EXPECT_EQ(entries().size(), 10u) << "no output or temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CommandFaultTest,
    testing::Values(
        Fault{"NoCommand", {}, EXIT_USAGE, "usage: cmvtool COMMAND"},
        Fault{"UnknownCommand", {"play"}, EXIT_USAGE, "unknown command \"play\""},
        Fault{"InfoHelp", {"info", "--help"}, EXIT_OK, "usage: cmvtool info FILE"},
        Fault{"CheckHelp", {"check", "-h"}, EXIT_OK, "usage: cmvtool check FILE"},
        Fault{"MakeHelp", {"make", "--help"}, EXIT_OK, "usage: cmvtool make -o OUT"},
        Fault{"ExportHelp", {"export", "--help"}, EXIT_OK, "usage: cmvtool export --asciicast"},
        Fault{"InfoNoFile", {"info"}, EXIT_USAGE, "expected one movie file"},
        Fault{"InfoMissing", {"info", "@nothing.cmv"}, EXIT_USAGE, "cannot open"},
        Fault{"InfoDirectory", {"info", "@subdir"}, EXIT_USAGE, "not a regular file"},
        Fault{"InfoTruncated",
              {"info", "@short.cmv"},
              EXIT_INVALID,
              "is not a valid movie: file ends inside frames: needs 16000 bytes but only 88 remain at offset "
              "12 "
              "(field \"frames\", byte offset 12)"},
        Fault{"CheckNegativeFrames",
              {"check", "@negative.cmv"},
              EXIT_INVALID,
              "frame count -1 is outside 0-1000"},
        Fault{"CheckHugeCueCount",
              {"check", "@huge-cues.cmv"},
              EXIT_INVALID,
              "cue count 4294967 needs 77309406 bytes but only 26 remain"},
        Fault{"CheckHugeStringTable",
              {"check", "@huge-table.cmv"},
              EXIT_INVALID,
              "field \"string table 1 count\""},
        Fault{"CheckTwoFiles", {"check", "@ok.cmv", "@ok.cmv"}, EXIT_USAGE, "expected one movie file"},
        Fault{"CheckWarnsOfFarCue", {"check", "@far-cue.cmv"}, EXIT_OK, "warning: cue 0: frame beyond"},
        Fault{"MakeNoOutput", {"make", "@bad.txt"}, EXIT_USAGE, "with -o OUT"},
        Fault{"MakeNoSource", {"make", "-o", "@x.cmv"}, EXIT_USAGE, "expected a description or .ans files"},
        Fault{"MakeMissingSource", {"make", "-o", "@x.cmv", "@none.txt"}, EXIT_USAGE, "cannot read"},
        Fault{"MakeBadSource",
              {"make", "-o", "@x.cmv", "@bad.txt"},
              EXIT_INVALID,
              "bad.txt:4: unexpected \"blank\""},
        Fault{"MakeMissingArt", {"make", "-o", "@x.cmv", "@ans.txt"}, EXIT_USAGE, "ans.txt:1: cannot read"},
        Fault{"MakeMixedSources",
              {"make", "-o", "@x.cmv", "@bad.txt", "@a.ans"},
              EXIT_USAGE,
              "only .ans files"},
        Fault{"MakeBadHold", {"make", "-o", "@x.cmv", "--hold", "0", "@a.ans"}, EXIT_USAGE, "--hold takes"},
        Fault{"MakeHoldWithoutArt",
              {"make", "-o", "@x.cmv", "--hold", "5", "@bad.txt"},
              EXIT_USAGE,
              "--hold applies to .ans files only"},
        Fault{"MakeUnknownOption", {"make", "-x", "@a.ans"}, EXIT_USAGE, "unknown option -x"},
        Fault{"MakeUnwritable",
              {"make", "-o", "@nodir/x.cmv", "@a.ans"},
              EXIT_USAGE,
              "cannot create a temporary file"},
        Fault{"ExportNoFormat", {"export", "@ok.cmv", "-o", "-"}, EXIT_USAGE, "--asciicast"},
        Fault{"ExportNoOutput", {"export", "--asciicast", "@ok.cmv"}, EXIT_USAGE, "-o OUT"},
        Fault{"ExportInvalid",
              {"export", "--asciicast", "@short.cmv", "-o", "@x.cast"},
              EXIT_INVALID,
              "not a valid movie"},
        Fault{"ExportMissing",
              {"export", "--asciicast", "@gone.cmv", "-o", "@x.cast"},
              EXIT_USAGE,
              "cannot open"},
        Fault{"PngInvalid",
              {"export", "--png", "@short.cmv", "-o", "@x.png"},
              EXIT_INVALID,
              "not a valid movie"},
        Fault{"GifInvalid",
              {"export", "--gif", "@short.cmv", "-o", "@x.gif"},
              EXIT_INVALID,
              "not a valid movie"},
        Fault{"PngFrameOutOfRange",
              {"export", "--png", "@ok.cmv", "--frame", "2", "-o", "@x.png"},
              EXIT_USAGE,
              "ok.cmv has frames 0 to 1"},
        Fault{"PngTickPastTheEnd",
              {"export", "--png", "@ok.cmv", "--tick=11", "-o", "@x.png"},
              EXIT_USAGE,
              "whose playback runs from tick 0 to 10"},
        Fault{"PngUnwritable",
              {"export", "--png", "@ok.cmv", "-o", "@nodir/x.png"},
              EXIT_USAGE,
              "cannot create a temporary file"},
        Fault{"GifUnwritable",
              {"export", "--gif", "@ok.cmv", "-o", "@nodir/x.gif"},
              EXIT_USAGE,
              "cannot create a temporary file"},
        Fault{"PngFrameAndTick",
              {"export", "--png", "@ok.cmv", "--frame", "0", "--tick", "0", "-o", "@x.png"},
              EXIT_USAGE,
              "--frame or --tick, not both"},
        Fault{"PngNegativeFrame",
              {"export", "--png", "@ok.cmv", "--frame", "-1", "-o", "@x.png"},
              EXIT_USAGE,
              "--frame takes a whole number"},
        Fault{"GifWithFrame",
              {"export", "--gif", "@ok.cmv", "--frame", "1", "-o", "@x.gif"},
              EXIT_USAGE,
              "--frame applies to --png only"},
        Fault{"GifBadMinDelay",
              {"export", "--gif", "@ok.cmv", "--min-delay", "0", "-o", "@x.gif"},
              EXIT_USAGE,
              "--min-delay takes a number of ticks from 1 to 65535"},
        Fault{"TwoFormats",
              {"export", "--png", "--gif", "@ok.cmv", "-o", "@x.gif"},
              EXIT_USAGE,
              "choose one format"}),
    [](const testing::TestParamInfo<Fault>& i) { return i.param.name; });

} // namespace
