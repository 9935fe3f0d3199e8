// The commands end to end on real files: a round trip through make, check
// and info, and a table of faults with their exit status and message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "import/description.h"
#include "movie/writer.h"
#include "platform/file.h"
#include "platform/safe_text.h"
#include "tests/support/raw_control.h"
#include "tools/commands.h"
#include "version.h"

namespace {

struct Result {
    int status;
    std::string out, err;
};

// runCmvtool runs in this process with string streams, so status and both outputs can be compared
// exactly, with no subprocess.
Result run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = runCmvtool(args, out, err);
    return {status, out.str(), err.str()};
}

// A fresh directory for one test's files.
class CommandsTest : public testing::Test {
  protected:
    // ASSERT in SetUp stops the test before it uses an unset `dir`.
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cmvtool-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    // The single quotes keep the shell from splitting or expanding the path mkdtemp produced.
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        // Names starting with '.' are skipped, which drops "." and "..". The sort makes the list
        // independent of readdir's order.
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

// Two frames, the second copied from the first and shifted. Cue times in seconds become ticks of
// 0.01 s: 2s is 200 and 1.99s is 199. "blanks" sets flag 0x0001. A cue without aux gets -1 in each
// aux field. "string 1" with no text adds an empty entry.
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
    // 202 ticks is the last cue end, 200, plus two: ticks 0 to 201.
    EXPECT_EQ(checked.out, path("movie.cmv") + ": valid movie: 2 frames, 40 x 12, 2 cues, 202 ticks\n");

    Result info = run({"info", path("movie.cmv")});
    ASSERT_EQ(info.status, EXIT_OK) << info.err;
    // 16069 bytes = 12 header bytes + two frames of 8000 each + a 4-byte cue count + two 18-byte
    // cues + 17 bytes of string tables. The frames take 8000 bytes each even at 40 x 12.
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
                             "duration: 202 ticks (2.02 s): the last cue ends at tick 200, and playback "
                             "runs one tick past it\n";
    EXPECT_EQ(info.out, want);

    // The file holds exactly what the description says, cell for cell.
    MovieData fromText;
    SourceError error;
    ASSERT_TRUE(parseDescription(DESCRIPTION, "movie.txt", nullptr, fromText, error));
    // Comparing against serializeMovie of the same parse proves make adds nothing and drops
    // nothing.
    EXPECT_EQ(read("movie.cmv"), serializeMovie(fromText));
}

// Options may follow the operands. A file name ending ".ANS" in capitals still counts as art.
// --hold 50 gives each frame 50 ticks, 0-49 then 50-99. ANSI red (31) is PC colour 4, and bold
// sets the bright flag.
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

// The description lacks its "end", so parsing fails. The old output survives, and the exact
// listing shows no temporary file was left beside it.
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
    // "-o -" sends the recording to standard output. Its first line is the header, at 80 x 25.
    Result toStdout = run({"export", "--asciicast", path("m.cmv"), "-o", "-"});
    ASSERT_EQ(toStdout.status, EXIT_OK) << toStdout.err;
    EXPECT_EQ(toStdout.out.substr(0, toStdout.out.find('\n')),
              R"({"version": 2, "width": 80, "height": 25})");
    ASSERT_EQ(run({"export", "-o", path("m.cast"), "--asciicast", path("m.cmv")}).status, EXIT_OK);
    // Writing to a file gives the same bytes as standard output.
    EXPECT_EQ(read("m.cast"), toStdout.out);
}

// info, check and export take every kind the viewer opens, made into a movie
// as the viewer makes it, and say what they recognised.
TEST_F(CommandsTest, InfoCheckAndExportTakeArtAndRecordings) {
    // Each file carries no movie header: ANSI art, an asciicast recording, and plain notes that
    // are neither.
    std::string art = write("art.ans", "\x1b[1;31mART");
    std::string rec =
        write("rec.cast", "{\"version\": 2, \"width\": 100, \"height\": 30}\n[0.5, \"o\", \"hi\"]\n");
    std::string notes = write("notes.txt", "just some notes\n");

    Result check = run({"check", art, rec});
    EXPECT_EQ(check.status, EXIT_OK) << check.err;
    // 101 ticks is a single cue ending at tick 99, plus two.
    EXPECT_EQ(check.out.substr(0, check.out.find('\n')),
              art + ": valid ANSI art: 1 frame, 80 x 25, 1 cue, 101 ticks");
    EXPECT_NE(check.out.find(rec + ": valid asciicast recording: "), std::string::npos) << check.out;
    // The recording's warning names its terminal, as the viewer's does.
    EXPECT_NE(check.err.find("the terminal is 100 x 30"), std::string::npos) << check.err;

    Result info = run({"info", rec});
    EXPECT_EQ(info.status, EXIT_OK) << info.err;
    // rfind(..., 0) == 0 tests that the output starts with these lines.
    EXPECT_EQ(info.out.rfind("file: " + rec + "\nkind: asciicast recording\nsize: ", 0), 0u) << info.out;

    Result gif = run({"export", "--gif", art, "-o", path("art.gif")});
    EXPECT_EQ(gif.status, EXIT_OK) << gif.err;
    EXPECT_EQ(read("art.gif").substr(0, 6), "GIF89a");
    Result cast = run({"export", "--asciicast", rec, "-o", "-"});
    EXPECT_EQ(cast.status, EXIT_OK) << cast.err;
    EXPECT_NE(cast.out.find("hi"), std::string::npos);

    // A file of no kind the viewer opens says so, not a movie reader's complaint.
    Result refused = run({"info", notes});
    EXPECT_EQ(refused.status, EXIT_INVALID);
    EXPECT_EQ(refused.err, "cmvtool info: " + notes + ": not a movie, ANSI art, recording or description\n");
}

// Every output, a movie or an export, is private under a private umask and
// keeps the mode of a file it replaces.
TEST_F(CommandsTest, OutputsHonourTheUmaskAndKeepTheModeTheyReplace) {
    write("m.txt", "frame a\n|hi\nend\ncue a 0 0\n");
    write("old.cast", "old");
    ASSERT_EQ(chmod(path("old.cast").c_str(), 0640), 0);
    // umask 077 applies only while the commands run. It is restored before any ASSERT, so a
    // failure cannot leave the process with it.
    mode_t old = umask(077);
    Result made = run({"make", "-o", path("m.cmv"), path("m.txt")});
    Result exported = run({"export", "--asciicast", path("m.cmv"), "-o", path("new.cast")});
    Result replaced = run({"export", "--asciicast", path("m.cmv"), "-o", path("old.cast")});
    umask(old);
    ASSERT_EQ(made.status, EXIT_OK) << made.err;
    ASSERT_EQ(exported.status, EXIT_OK) << exported.err;
    ASSERT_EQ(replaced.status, EXIT_OK) << replaced.err;
    // New files get 0600 under the umask. old.cast keeps the 0640 set above even though the umask
    // would deny group read.
    for (auto [name, mode] : {std::pair{"m.cmv", 0600}, {"new.cast", 0600}, {"old.cast", 0640}}) {
        struct stat st {};
        ASSERT_EQ(::stat(path(name).c_str(), &st), 0) << name;
        // Masking with 07777 keeps the permission bits and drops the file-type bits.
        EXPECT_EQ(st.st_mode & 07777, mode_t(mode)) << name;
    }
}

// An output that is one of the inputs, however it is spelt, is refused
// before anything is written.
struct SameFile {
    const char* name;
    std::vector<std::string> args; // "@NAME" is the test file NAME
};

class InputAsOutputTest : public CommandsTest, public testing::WithParamInterface<SameFile> {};

TEST_P(InputAsOutputTest, IsRefusedAndTheInputKeepsItsBytes) {
    // "sub" exists so that sub/../m.txt names m.txt through a real directory.
    mkdir(path("sub").c_str(), 0755);
    // The description names art.ans, so that file counts as an input too.
    write("m.txt", "frame a ans art.ans\ncue a 0 9\n");
    write("art.ans", "\x1b[1;31mart");
    write("b.ans", "b");
    MovieData movie;
    movie.frameCount = 1;
    movie.frames.assign(1, Frame{});
    movie.cues = {{0, 0, 9}};
    write("m.cmv", serializeMovie(movie));
    ASSERT_EQ(symlink("m.txt", path("link.txt").c_str()), 0);
    ASSERT_EQ(symlink("m.cmv", path("link.cmv").c_str()), 0);
    ASSERT_EQ(link(path("m.txt").c_str(), path("hard.txt").c_str()), 0);
    // Maps each name to its bytes, with the folder marked, so any change or added file shows in
    // the comparison.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const std::string& name : entries()) files[name] = name == "sub" ? "(folder)" : read(name);
        return files;
    };
    std::map<std::string, std::string> before = snapshot();

    std::vector<std::string> args;
    // "@NAME" arguments become paths in this test's directory, and the rest pass through
    // unchanged.
    for (const std::string& a : GetParam().args) args.push_back(a[0] == '@' ? path(a.substr(1)) : a);
    Result r = run(args);
    // The refusal is a usage error, reported before any temporary or output file exists.
    EXPECT_EQ(r.status, EXIT_USAGE) << r.err;
    EXPECT_NE(r.err.find("is the same file as the input"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(), before) << "every file keeps its bytes and nothing is added";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputAsOutputTest,
    testing::Values(SameFile{"MakeSamePath", {"make", "-o", "@m.txt", "@m.txt"}},
                    SameFile{"MakeDotSlash", {"make", "-o", "@./m.txt", "@m.txt"}},
                    SameFile{"MakeDotDot", {"make", "-o", "@sub/../m.txt", "@m.txt"}},
                    SameFile{"MakeSymlink", {"make", "-o", "@link.txt", "@m.txt"}},
                    SameFile{"MakeHardLink", {"make", "-o", "@hard.txt", "@m.txt"}},
                    SameFile{"MakeFileTheDescriptionNames", {"make", "-o", "@art.ans", "@m.txt"}},
                    SameFile{"MakeOneOfTheArtFiles", {"make", "-o", "@b.ans", "@art.ans", "@b.ans"}},
                    SameFile{"ExportSamePath", {"export", "--asciicast", "@m.cmv", "-o", "@m.cmv"}},
                    SameFile{"ExportSymlink", {"export", "--asciicast", "@link.cmv", "-o", "@./m.cmv"}}),
    [](const testing::TestParamInfo<SameFile>& i) { return i.param.name; });

// Each file gets its own line or message in argument order. The status is the worst one seen: a
// missing file gives EXIT_USAGE even when an invalid file follows it.
TEST_F(CommandsTest, CheckReportsEachFileAndExitsWithTheWorstStatus) {
    MovieData m;
    m.frameCount = 1;
    m.frames.assign(1, Frame{});
    m.cues = {{0, 0, 9}};
    write("ok.cmv", serializeMovie(m));
    // 20 bytes is the 12-byte header plus 8 bytes, far short of one 8000-byte frame.
    write("short.cmv", serializeMovie(m).substr(0, 20));
    write("tail.cmv", serializeMovie(m) + "xyz");
    // Cue 0 starts after it ends and cue 2 names frame 3 of 1; both draw warnings. Cue 1's frame
    // -1 draws none. The largest end, 4, gives 6 ticks.
    m.cues = {{0, 5, 4}, {-1, 0, 3}, {3, 0, 1}};
    write("odd.cmv", serializeMovie(m));
    // A single cue ending at tick 9 gives 11 ticks.
    const std::string ok = path("ok.cmv") + ": valid movie: 1 frame, 80 x 25, 1 cue, 11 ticks\n";
    const std::string odd = path("odd.cmv") + ": valid movie: 1 frame, 80 x 25, 3 cues, 6 ticks\n";
    // Trailing bytes still leave the file valid, with a note on standard error.
    const std::string tail = path("tail.cmv") + ": valid movie: 1 frame, 80 x 25, 1 cue, 11 ticks\n";
    const std::string oddWarnings =
        "cmvtool check: " + path("odd.cmv") + ": warning: cue 0: starts after it ends: never drawn\n" +
        "cmvtool check: " + path("odd.cmv") +
        ": warning: cue 2: frame beyond the movie's frames: shows what the store holds\n";
    const std::string tailNote =
        "cmvtool check: " + path("tail.cmv") + ": note: 3 bytes after the string tables are ignored\n";
    const std::string invalid = "cmvtool check: " + path("short.cmv") +
                                " is not a valid movie: file ends inside frames: needs 8000 bytes but only 8 "
                                "remain at byte offset 12 (field \"frames\")\n";
    const std::string missing = "cmvtool check: cannot open " + path("gone.cmv") + ": no such file\n";
    struct Case {
        std::vector<std::string> files;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {{"ok.cmv", "odd.cmv", "tail.cmv"}, EXIT_OK, ok + odd + tail, oddWarnings + tailNote},
        {{"short.cmv", "ok.cmv"}, EXIT_INVALID, ok, invalid},
        {{"gone.cmv", "short.cmv", "ok.cmv"}, EXIT_USAGE, ok, missing + invalid},
        {{"ok.cmv", "gone.cmv"}, EXIT_USAGE, ok, missing},
    };
    // Each case runs check once over its files and compares status and both streams in full.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"check"};
        for (const std::string& f : c.files) args.push_back(path(f));
        Result r = run(args);
        EXPECT_EQ(r.status, c.status) << c.out;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// A default MovieData serializes to 24 bytes: the 12-byte header, a cue count and two string-table
// counts of 4 bytes each. The bad file in the middle appears only on standard error. It still sets
// the status to EXIT_INVALID, while both good files are described, separated by a blank line.
TEST_F(CommandsTest, InfoShowsEachFileUnderItsHeader) {
    MovieData m;
    write("empty.cmv", serializeMovie(m));
    write("bad.cmv", "xx");
    Result r = run({"info", path("empty.cmv"), path("bad.cmv"), path("empty.cmv")});
    EXPECT_EQ(r.status, EXIT_INVALID);
    std::string one = "file: " + path("empty.cmv") + "\n" + describeMovie(m, 24);
    EXPECT_EQ(r.out, one + "\n" + one);
    EXPECT_NE(r.err.find(path("bad.cmv") + " is not a valid movie"), std::string::npos) << r.err;
}

// describeMovie's second argument is the file size shown. 1 gives the singular "byte", and counts
// of 1 read "entry" not "entries".
TEST(DescribeMovieTest, CountsAndDurationReadNaturally) {
    MovieData m;
    m.frameCount = 1;
    m.frames.assign(1, Frame{});
    m.stringTable1.entries = {std::string("x")};
    std::string text = describeMovie(m, 1);
    for (const char* line : {"size: 1 byte\n", "string table 1: 1 entry\n", "string table 2: 0 entries\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;

    struct Case {
        std::vector<Cue> cues;
        std::string duration;
    };
    // The cases give the duration rule. With no cue ending at tick 0 or later, the length is 1
    // tick. Otherwise it is the largest end plus two, and a cue ending at INT32_MAX gives that end
    // plus one.
    const Case cases[] = {
        {{}, "1 tick (0.01 s): no cue ends at tick 0 or later, so playback runs one tick"},
        {{{0, -9, -1}}, "1 tick (0.01 s): no cue ends at tick 0 or later, so playback runs one tick"},
        {{{0, 0, 0}}, "2 ticks (0.02 s): the last cue ends at tick 0, and playback runs one tick past it"},
        {{{0, 0, 700}, {-1, 5, 3}},
         "702 ticks (7.02 s): the last cue ends at tick 700, and playback runs one tick past it"},
        {{{0, 0, INT32_MAX}},
         "2147483648 ticks (21474836.48 s): the last cue ends at tick 2147483647, the largest tick there is, "
         "where playback stops"},
    };
    for (const Case& c : cases) {
        m.cues = c.cues;
        text = describeMovie(m, 1);
        EXPECT_NE(text.find("\nduration: " + c.duration + "\n"), std::string::npos) << text;
    }
}

TEST_F(CommandsTest, VersionAndHelpForACommand) {
    Result version = run({"--version"});
    EXPECT_EQ(version.status, EXIT_OK);
    EXPECT_EQ(version.out, std::string("cmvtool ") + CELLCINE_VERSION + "\n");
    for (const char* command : {"info", "check", "make", "export"}) {
        Result help = run({"help", command});
        EXPECT_EQ(help.status, EXIT_OK) << command;
        // "help X" must print exactly what "X --help" prints.
        EXPECT_EQ(help.out, run({command, "--help"}).out) << command;
    }
}

// Warnings go to standard error, standard output stays empty and the status stays EXIT_OK. check
// on the made file repeats them, prefixed with the file name.
TEST_F(CommandsTest, MakeWarnsOfCuesThatAreNeverDrawn) {
    std::string source = write("m.txt", "frame a\nend\ncue a 5 4\ncue a -5 -1\ncue none 9 3\ncue a 0 1\n");
    Result r = run({"make", "-o", path("m.cmv"), source});
    EXPECT_EQ(r.status, EXIT_OK) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "cmvtool make: warning: cue 0: starts after it ends: never drawn\n"
                     "cmvtool make: warning: cue 1: ends before tick 0: never drawn\n");
    EXPECT_EQ(run({"check", path("m.cmv")}).err,
              "cmvtool check: " + path("m.cmv") + ": warning: cue 0: starts after it ends: never drawn\n" +
                  "cmvtool check: " + path("m.cmv") + ": warning: cue 1: ends before tick 0: never drawn\n");
}

// Names and contents that would act on a terminal if printed as they are,
// through every command: nothing written to either stream holds a raw
// control byte, a newline in a name never starts a line of its own, and the
// fallback to a description takes text only.
TEST_F(CommandsTest, NoMessageCarriesARawControlByteFromANameOrAFile) {
    // These bytes clear the screen and home the cursor when printed raw, so "gotcha" would appear
    // alone.
    const std::string clear = "\x1b[2J\x1b[1;1H";
    MovieData hostile;
    hostile.frameCount = 1;
    hostile.frames.assign(1, Frame{});
    // A second cue that starts after it ends and names a missing frame makes the commands print
    // warnings.
    hostile.cues = {{0, 0, 9}, {3, 5, 1}};
    // The explicit length 20 keeps the embedded NUL and the "end" after it. The third entry
    // carries a raw C1 byte (0x9B) and the same control encoded as UTF-8 (C2 9B).
    hostile.stringTable1.entries = {"title=" + clear + "gotcha", "author=\x1b]0;owned\x07",
                                    std::string("comment=\x9b"
                                                "31m\xc2\x9b"
                                                "2J\0end",
                                                20)};
    // DEL, a byte that is never valid UTF-8, and a cut-off three-byte sequence, with a null entry
    // among them.
    hostile.stringTable2.entries = {"\x1bP+q\x1b\\", std::nullopt, "\x7f\xff\xe2\x95"};
    struct Content {
        const char* what;
        std::string bytes;
    };
    const Content contents[] = {
        {"a terminal stream", clear + "gotcha\nsize 80 25\n"},
        {"CP437 text with a long first word", "\xb0\xdb" + std::string(100, 'w') + " rest\n"},
        {"a movie with hostile strings", serializeMovie(hostile)},
        {"a cut-off movie", std::string("\xD0\x07\x00\x00", 4)},
        {"nothing", ""},
        {"a recording that warns",
         "{\"version\": 2, \"width\": 100, \"height\": 30}\n[0.5, \"o\", \"gotcha\"]\n"},
        {"a movie with bytes after it", serializeMovie(hostile) + "tail"},
    };
    // Each file name carries its own control sequence. The last one splits a message line unless
    // newlines in names are escaped.
    const std::string names[] = {"clear" + clear, "title\x1b]0;owned\x07",
                                 "csi\x9b"
                                 "2J",
                                 "utf8-csi\xc2\x9b"
                                 "2J",
                                 "line\nforged"};
    // Whether a line of `text` starts with what follows a newline in a name.
    auto forged = [](const std::string& text) {
        return text.rfind("forged", 0) == 0 || text.find("\nforged") != std::string::npos;
    };
    for (const std::string& name : names)
        for (const Content& c : contents) {
            // The same name is reused across contents, so each run sees the current bytes.
            std::string file = write(name, c.bytes);
            // Every command is tried on every name and content, including failing paths such as a
            // missing file, an out-of-range tick or frame, and an output equal to the input.
            const std::vector<std::vector<std::string>> runs = {
                {"make", "-o", path("out.cmv"), file},
                {"info", file},
                {"check", file},
                {"export", "--asciicast", file, "-o", path("out.cast")},
                {"export", "--png", file, "-o", path("out.png")},
                {"info", file + ".missing"},
                {"find", "gotcha", file},
                {"check", file, file},
                {"export", "--png", "--tick", "999999", file, "-o", path("out.png")},
                {"export", "--png", "--frame", "999", file, "-o", path("out.png")},
                {"make", "-o", file, file},
                {"rec", file, "--", "true"},
                {"cut", "--from", "1", "--to", "2", file, "-o", path("out.cmv")},
                {"join", file, file, "-o", path("out.cmv")},
                {"redact", "gotcha", file, "-o", path("out.cmv")},
                {"export", "--ans", file, "-o", path("out.ans")},
            };
            for (const std::vector<std::string>& args : runs) {
                Result r = run(args);
                // The failure text itself passes through safeText, so a failing test does not
                // write raw control bytes to the test log either.
                std::string what = safeText(args[0] + " on " + c.what + " named " + name);
                EXPECT_EQ(rawControlIn(r.out), "") << what;
                EXPECT_EQ(rawControlIn(r.err), "") << what << ": " << safeText(r.err);
                EXPECT_FALSE(forged(r.out) || forged(r.err)) << what << ": " << r.out << r.err;
            }
            // Removing the file keeps the directory to one hostile file at a time.
            std::remove(file.c_str());
        }
    // Options and commands typed with a newline.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check", "--x\nforged", path("out.cmv")}, {"info\nforged"}, {"find", "-\nforged", "a", "b"}}) {
        Result r = run(args);
        EXPECT_FALSE(forged(r.out) || forged(r.err)) << safeText(args[0]) << ": " << r.out << r.err;
    }

    // The terminal stream is refused, not read as a description; text is.
    std::string stream = write("stream", contents[0].bytes);
    Result refused = run({"make", "-o", path("out.cmv"), stream});
    EXPECT_EQ(refused.status, EXIT_INVALID);
    EXPECT_EQ(refused.err, "cmvtool make: " + stream + ": not a movie, ANSI art, recording or description\n");
    // The CP437 text carries no escape bytes, so it is read as a description and fails on its
    // first word. That word is quoted with hex escapes and cut to 38 characters plus "...".
    Result text = run({"make", "-o", path("out.cmv"), write("text", contents[1].bytes)});
    EXPECT_EQ(text.status, EXIT_INVALID);
    EXPECT_NE(text.err.find("unknown statement \"\\xB0\\xDB" + std::string(38, 'w') + "...\";"),
              std::string::npos)
        << text.err;
    // A movie is no source for make.
    Result movie = run({"make", "-o", path("out.cmv"), write("movie", serializeMovie(hostile))});
    EXPECT_EQ(movie.status, EXIT_INVALID);
    EXPECT_NE(movie.err.find("a movie already"), std::string::npos) << movie.err;
}

// make --help lists every statement a description may hold: those the
// parser names when it meets one it does not know.
TEST_F(CommandsTest, MakeHelpListsEveryDescriptionStatement) {
    // An unknown statement makes the parser list every statement it accepts after "; expected ",
    // which is 11 characters long.
    Result bad = run({"make", "-o", path("out.cmv"), write("d.txt", "bogus 1\n")});
    size_t at = bad.err.find("; expected ");
    ASSERT_NE(at, std::string::npos) << bad.err;
    std::string list = bad.err.substr(at + 11, bad.err.find('\n', at) - at - 11);
    // Turning " or " into ", " lets a single separator split the list.
    for (size_t or_ = list.find(" or "); or_ != std::string::npos; or_ = list.find(" or "))
        list.replace(or_, 4, ", ");
    std::string help = "\n" + run({"make", "--help"}).out;
    int statements = 0;
    // The condition start <= size also takes the last item. After it, start = size + 2 ends the
    // loop.
    for (size_t start = 0; start <= list.size(); ++statements) {
        size_t end = std::min(list.find(", ", start), list.size());
        std::string statement = list.substr(start, end - start);
        // Each statement must start a line of help indented two spaces and followed by a space.
        EXPECT_NE(help.find("\n  " + statement + " "), std::string::npos) << statement;
        start = end + 2;
    }
    // A floor of 7 catches an extracted list that is empty or cut short.
    EXPECT_GE(statements, 7) << list;
}

// Movie files with one fault each, built from a valid two-frame movie.
std::string validMovie() {
    // The faults below patch this file at fixed offsets: 0 is the frame count, 16012 the cue
    // count, 16016 the first cue, and 16016 + 18 the count of string table 1.
    MovieData m;
    m.frameCount = 2;
    m.frames.assign(2, Frame{});
    m.cues = {{0, 0, 9}};
    return serializeMovie(m);
}
std::string patched(std::string bytes, size_t at, uint32_t v) {
    // `bytes` is taken by value, so each call patches its own copy, low byte first.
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
    // 4294967 cues at 18 bytes each need 77309406 bytes. Only 26 remain: the one real cue and two
    // 4-byte table counts.
    write("huge-cues.cmv", patched(valid, 16012, 4294967));
    write("huge-table.cmv", patched(valid, 16016 + 18, 70000));
    write("far-cue.cmv", patched(valid, 16016, 0x0000'0007)); // cue frame 7 of 2
    write("bad.txt", "frame a\n|x\nend\ncue a 0 1 blank\n");
    write("ans.txt", "frame a ans missing.ans\n");
    write("a.ans", "x");
    mkdir(path("subdir").c_str(), 0755);
    std::vector<std::string> args;
    // "@NAME" becomes a path in this test's directory.
    for (const std::string& a : f.args) args.push_back(a[0] == '@' ? path(a.substr(1)) : a);

    Result r = run(args);
    EXPECT_EQ(r.status, f.status) << r.out << r.err;
    // With status 0 the message is help text, found on standard output; otherwise it is on
    // standard error.
    const std::string& text = f.status == EXIT_OK ? r.out : r.err;
    EXPECT_NE(text.find(f.message), std::string::npos) << text;
    // Ten is the number of entries created above: six movies, bad.txt, ans.txt, a.ans and subdir.
    // Any output or temporary file left behind raises the count.
    EXPECT_EQ(entries().size(), 10u) << "no output or temporary file is left behind";
}

// Unknown commands and options, bad values, missing, unreadable or unwritable paths are usage
// errors. Inputs that fail to parse are EXIT_INVALID. In InfoTruncated, 100 bytes leave 88 after
// the 12-byte header, against 16000 needed for two frames.
INSTANTIATE_TEST_SUITE_P(
    Faults, CommandFaultTest,
    testing::Values(
        Fault{"NoCommand", {}, EXIT_USAGE, "usage: cmvtool COMMAND"},
        Fault{"UnknownCommand", {"play"}, EXIT_USAGE, "unknown command \"play\""},
        Fault{"InfoHelp", {"info", "--help"}, EXIT_OK, "usage: cmvtool info FILE"},
        Fault{"CheckHelp", {"check", "-h"}, EXIT_OK, "usage: cmvtool check FILE"},
        Fault{"MakeHelp", {"make", "--help"}, EXIT_OK, "usage: cmvtool make -o OUT"},
        Fault{"ExportHelp", {"export", "--help"}, EXIT_OK, "usage: cmvtool export --asciicast"},
        Fault{"InfoNoFile", {"info"}, EXIT_USAGE, "expected a movie file"},
        Fault{"CheckNoFile", {"check"}, EXIT_USAGE, "expected a movie file"},
        Fault{"HelpCommand", {"help", "export"}, EXIT_OK, "usage: cmvtool export --asciicast"},
        Fault{"HelpUnknownCommand", {"help", "play"}, EXIT_USAGE, "unknown command \"play\""},
        Fault{"InfoMissing", {"info", "@nothing.cmv"}, EXIT_USAGE, "cannot open"},
        Fault{"InfoDirectory", {"info", "@subdir"}, EXIT_USAGE, "is a directory"},
        Fault{"InfoTruncated",
              {"info", "@short.cmv"},
              EXIT_INVALID,
              "is not a valid movie: file ends inside frames: needs 16000 bytes but only 88 remain at byte "
              "offset 12 (field \"frames\")\n"},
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
              "--frame applies to --png and --ans only"},
        Fault{"GifBadMinDelay",
              {"export", "--gif", "@ok.cmv", "--min-delay", "0", "-o", "@x.gif"},
              EXIT_USAGE,
              "--min-delay takes a number of ticks from 1 to 65535"},
        Fault{"TwoFormats",
              {"export", "--png", "--gif", "@ok.cmv", "-o", "@x.gif"},
              EXIT_USAGE,
              "choose one format"},
        Fault{"HtmlOptionWithPng",
              {"export", "--png", "@ok.cmv", "--loop", "-o", "@x.png"},
              EXIT_USAGE,
              "--loop applies to --html only"},
        Fault{"HtmlPosterPastEnd",
              {"export", "--html", "@ok.cmv", "--poster", "11", "-o", "@x.html"},
              EXIT_USAGE,
              "--poster 11 is past the end of"},
        Fault{"HtmlSpeedZero",
              {"export", "--html", "@ok.cmv", "--speed", "0", "-o", "@x.html"},
              EXIT_USAGE,
              "--speed takes a number from 0.1 to 100"},
        Fault{"HtmlSpeedNotANumber",
              {"export", "--html", "@ok.cmv", "--speed=2x", "-o", "@x.html"},
              EXIT_USAGE,
              "--speed takes a number from 0.1 to 100"},
        Fault{"HtmlUnwritable",
              {"export", "--html", "@ok.cmv", "-o", "@nodir/x.html"},
              EXIT_USAGE,
              "cannot create a temporary file"}),
    [](const testing::TestParamInfo<Fault>& i) { return i.param.name; });

} // namespace
