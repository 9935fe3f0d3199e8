// `cmvtool make` on ANSI art: the --wrap, --scroll and --baud options, their
// faults, and warnings that leave the exit status 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "movie/reader.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

struct Result {
    int status;
    std::string out, err;
};

class MakeArtTest : public testing::Test {
  protected:
    void SetUp() override {
        // Eighty X's fill a whole row before the CR LF, so the row where Y lands shows which wrap
        // rule was used.
        write("a.ans", std::string(80, 'X') + "\r\nY");
        write("movie.txt", "frame a\n|x\nend\ncue a 0 1\n");
    }

    std::string path(const std::string& name) const { return dir.path(name); }
    // Binary mode keeps the CR LF bytes exactly as given.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    bool exists(const std::string& name) const {
        struct stat st;
        return stat(path(name).c_str(), &st) == 0;
    }
    // Runs cmvtool with `args`, where "@NAME" stands for a file in the directory.
    Result run(const std::vector<std::string>& args) const {
        std::vector<std::string> full;
        // An argument starting with '@' is turned into a path in the test directory; all other
        // arguments pass through unchanged.
        for (const std::string& a : args) full.push_back(a[0] == '@' ? path(a.substr(1)) : a);
        std::ostringstream out, err;
        int status = runCmvtool(full, out, err);
        return {status, out.str(), err.str()};
    }
    MovieData load(const std::string& name) const {
        std::string bytes, why;
        EXPECT_TRUE(readWholeFile(path(name), bytes, why)) << why;
        MemorySource source(bytes.data(), bytes.size());
        MovieData movie;
        EXPECT_TRUE(parseMovie(source, movie, nullptr));
        return movie;
    }

    TempDir dir;
};

TEST_F(MakeArtTest, OptionFaultsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--wrap", "diagonal", "@a.ans"}, "--wrap takes pc or terminal"},
        {{"--scroll=0", "@a.ans"}, "--scroll takes a speed from 0.1 to 1000"},
        {{"--scroll=fast", "@a.ans"}, "--scroll takes a speed"},
        {{"--scroll=nan", "@a.ans"}, "--scroll takes a speed"},
        {{"--baud", "0", "@a.ans"}, "--baud takes a number of bits a second"},
        {{"--baud=2400bps", "@a.ans"}, "--baud takes"},
        {{"--scroll", "--baud", "300", "@a.ans"}, "give --scroll or --baud, not both"},
        {{"--baud", "300", "@movie.txt"}, "--wrap, --scroll and --baud apply to .ans files only"},
        {{"--wrap=pc", "@movie.txt"}, "apply to .ans files only"},
    };
    for (const Case& c : cases) {
        // Each case gets the same prefix, so its failure must come from the options under test.
        std::vector<std::string> args = {"make", "-o", "@out.cmv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = run(args);
        EXPECT_EQ(r.status, EXIT_USAGE) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A usage error must leave no output file behind.
        EXPECT_FALSE(exists("out.cmv")) << c.message;
    }
}

TEST_F(MakeArtTest, WrapOptionOverridesTheFilesOwnRule) {
    // Plain art wraps by the PC rule: Y lands on row 3; by the terminal rule, row 2.
    for (const char* wrap : {"", "--wrap=terminal", "--wrap=pc"}) {
        std::vector<std::string> args = {"make", "-o", "@out.cmv", "@a.ans"};
        // The empty entry adds no option, so the first pass uses the file's own rule, which is the
        // same as pc.
        if (*wrap) args.push_back(wrap);
        Result r = run(args);
        ASSERT_EQ(r.status, EXIT_OK) << r.err;
        // Stderr stays empty because a.ans triggers no warning.
        EXPECT_EQ(r.err, "");
        // The rows are 0-based: by the pc rule the full row wraps and CR LF moves down again, so Y
        // is on index 2; by the terminal rule it is on index 1.
        int row = std::string(wrap) == "--wrap=terminal" ? 1 : 2;
        EXPECT_EQ(load("out.cmv").frames[0].at(row, 0).ch, 'Y') << wrap;
    }
}

TEST_F(MakeArtTest, WarningsGoToStandardErrorWithStatusZero) {
    std::string tall;
    // Only the text cells get the bright background: rows 0-9 have 4 characters and rows 10-39
    // have 5, and 40 + 150 gives the 190 in the warning.
    for (int i = 0; i < 40; ++i) tall += "\x1b[101mrow" + std::to_string(i) + "\r\n";
    write("tall.ans", tall);
    Result r = run({"make", "-o", "@out.cmv", "@tall.ans"});
    EXPECT_EQ(r.status, EXIT_OK);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("tall.ans: 190 cells have a bright background"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tall.ans: the art is 40 rows tall; the frame keeps rows 1\u201325"),
              std::string::npos)
        << r.err;

    r = run({"make", "-o", "@scroll.cmv", "--scroll=20", "--hold", "50", "@tall.ans"});
    EXPECT_EQ(r.status, EXIT_OK);
    // Scrolling shows every row, so the height warning is not given.
    EXPECT_EQ(r.err.find("rows tall"), std::string::npos) << r.err;
    MovieData m = load("scroll.cmv");
    EXPECT_EQ(m.frameCount, 16); // rows 0-24 to 15-39
    // 15 steps of 5 ticks each at 20 rows a second come after the 50-tick hold; the last frame is
    // then held 50 ticks, ending at start + 49.
    EXPECT_EQ(m.cues.back().start, 50 + 75);
    EXPECT_EQ(m.cues.back().end, 50 + 75 + 49);
}

TEST_F(MakeArtTest, TooLongAnimationIsAnErrorWithoutOutput) {
    // 3 MiB at 1 baud: 3145728000 ticks.
    write("big.ans", std::string(3 << 20, 'x'));
    Result r = run({"make", "-o", "@out.cmv", "--baud", "1", "@big.ans"});
    // A movie that would be too long is an invalid-input error, not a usage error, and nothing is
    // written.
    EXPECT_EQ(r.status, EXIT_INVALID);
    EXPECT_NE(r.err.find("at 1 baud the movie would last more than"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("out.cmv"));

    r = run({"make", "-o", "@out.cmv", "--baud", "9600", "@a.ans"});
    EXPECT_EQ(r.status, EXIT_OK) << r.err;
    MovieData m = load("out.cmv");
    // 83 bytes at 960 bytes a second: the last arrives at tick 8, then holds 100 ticks.
    EXPECT_EQ(m.cues.back().end, 8 + 99);
    // At 9600 baud the final frame still follows the pc wrap rule, with Y on row index 2.
    EXPECT_EQ(m.frames[size_t(m.cues.back().frame)].at(2, 0).ch, 'Y');
}

} // namespace
