// The command line and the checks made before the terminal is touched, run
// against a scratch directory of movie files and injected surroundings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "movie/movie.h"
#include "movie/writer.h"
#include "platform/safe_text.h"
#include "tests/support/archive_files.h"
#include "tests/support/movie_files.h"
#include "tests/support/raw_control.h"
#include "version.h"
#include "viewer/options.h"
#include "viewer/playlist.h"

namespace {

using Action = CommandLine::Action;

// One command-line case. Play and files are compared only when the action is not Usage, and error
// only needs to appear somewhere inside the usage message.
struct Parsed {
    const char* name;
    std::vector<std::string> args;
    Action action;
    bool play;
    std::vector<std::string> files;
    std::string error; // a part of the usage message
};

class ParseCommandLineTest : public testing::TestWithParam<Parsed> {};

TEST_P(ParseCommandLineTest, ReadsOptionsAndFile) {
    const Parsed& want = GetParam();
    CommandLine got = parseCommandLine(want.args);
    EXPECT_EQ(got.action, want.action);
    // A usage error stops here: its play and files are not part of what is compared.
    if (want.action == Action::Usage) {
        EXPECT_NE(got.error.find(want.error), std::string::npos) << got.error;
        return;
    }
    EXPECT_EQ(got.play, want.play);
    EXPECT_EQ(got.files, want.files);
}

// Each case's name becomes the test's name through the lambda at the end, so names must be unique
// identifiers. Order decides some cases: "--bogus" before "--help" is a usage error, while
// "--help" after a file wins over anything following it. In "-pVx" the bundle sets play, then
// stops at V, so the unknown x is never reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    testing::Values(
        Parsed{"Nothing", {}, Action::View, false, {}, ""},
        Parsed{"File", {"a.cmv"}, Action::View, false, {"a.cmv"}, ""},
        Parsed{"PlayLong", {"--play", "a"}, Action::View, true, {"a"}, ""},
        Parsed{"PlayShortAfterFile", {"a", "-p"}, Action::View, true, {"a"}, ""},
        Parsed{"DashIsAFile", {"-"}, Action::View, false, {"-"}, ""},
        Parsed{"DoubleDashEndsOptions", {"--", "-p"}, Action::View, false, {"-p"}, ""},
        Parsed{"HelpShort", {"-h"}, Action::Help, false, {}, ""},
        Parsed{"VersionLong", {"--version"}, Action::Version, false, {}, ""},
        Parsed{"BundledStopsAtVersion", {"-pVx"}, Action::Version, true, {}, ""},
        Parsed{"HelpWinsOverWhatFollows", {"a", "--help", "b", "--bogus"}, Action::Help, false, {"a"}, ""},
        Parsed{"HelpWinsOverPlayWithoutFile", {"--play", "--help"}, Action::Help, true, {}, ""},
        Parsed{"UnknownLong", {"--bogus", "--help"}, Action::Usage, false, {}, "'--bogus'"},
        Parsed{"UnknownShortInBundle", {"-px"}, Action::Usage, false, {}, "'-x'"},
        Parsed{"LongOptionTakesNoPrefix", {"--pl"}, Action::Usage, false, {}, "'--pl'"},
        Parsed{"SeveralFiles", {"a", "-p", "b", "c"}, Action::View, true, {"a", "b", "c"}, ""},
        Parsed{"ValuesAreNoFiles",
               {"--hold", "5", "--wrap=pc", "--baud", "2400", "--idle-limit", "none", "a"},
               Action::View,
               false,
               {"a"},
               ""},
        Parsed{"HoldOutOfRange", {"--hold", "0", "a"}, Action::Usage, false, {}, "--hold takes"},
        Parsed{"WrapUnknown", {"--wrap", "dos", "a"}, Action::Usage, false, {}, "--wrap takes"},
        Parsed{"BaudNotANumber", {"--baud=fast", "a"}, Action::Usage, false, {}, "--baud takes"},
        Parsed{
            "IdleLimitNegative", {"--idle-limit", "-1", "a"}, Action::Usage, false, {}, "--idle-limit takes"},
        Parsed{"ValueMissing", {"a", "--hold"}, Action::Usage, false, {}, "needs a value"},
        Parsed{"LoopTakesNoValue", {"--loop=2", "a"}, Action::Usage, false, {}, "takes no value"},
        Parsed{"EmptyFile", {""}, Action::Usage, false, {}, "empty"},
        Parsed{"PlayWithoutFile", {"-p"}, Action::Usage, false, {}, "--play needs"}),
    [](const testing::TestParamInfo<Parsed>& i) { return i.param.name; });

TEST(ImportOptions, ReachTheSettingsAndArtScrollsUnlessReplayed) {
    // Without import options, art scrolls, holds 100 and does not wrap.
    CommandLine plain = parseCommandLine({"a.ans"});
    EXPECT_EQ(plain.settings.art.show, ArtMovieOptions::Show::Scroll);
    EXPECT_EQ(plain.settings.art.hold, 100);
    EXPECT_FALSE(plain.settings.art.wrap);
    CommandLine given = parseCommandLine(
        {"--hold=7", "--wrap", "terminal", "--baud", "9600", "--idle-limit", "2.5", "--loop", "a.ans"});
    ASSERT_EQ(given.action, Action::View) << given.error;
    // Giving --baud switches art from scrolling to showing at that rate.
    EXPECT_EQ(given.settings.art.show, ArtMovieOptions::Show::Baud);
    EXPECT_EQ(given.settings.art.baud, 9600);
    EXPECT_EQ(given.settings.art.hold, 7);
    EXPECT_EQ(given.settings.art.wrap, WrapRule::Terminal);
    EXPECT_EQ(given.settings.timing.idleLimit, 2.5);
    EXPECT_TRUE(given.playback.loop);
    // "none" for --idle-limit keeps the pauses instead of setting a limit.
    EXPECT_TRUE(parseCommandLine({"--idle-limit", "none", "a"}).settings.timing.keepPauses);
}

// --start takes whole ticks, or seconds with an "s" and at most two decimals, at a hundred ticks a
// second: "2.5s" gives 250, "0.07s" gives 7 and "21474836.47s" gives 2147483647. "1.5" without "s"
// and "2.555s" are refused, as is 2147483648, one past the largest signed 32-bit value. Speed must
// lie from 0.125 to 16 with no more digits than 0.125 has, so 0.1, 17 and 0.1255 are refused.
// "--speed 1.5" alone parses, since only --play needs a file.
TEST(PlaybackOptionsTest, SpeedStartAndLoopTakeTheirValuesOrAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        double speed;
        int64_t start;
        bool loop;
        std::string error; // a part of the usage message; empty when it parses
    } cases[] = {
        {{"a"}, 1, 0, false, ""},
        {{"--speed", "2", "--start", "250", "--loop", "a"}, 2, 250, true, ""},
        {{"--speed=0.125", "--start=2.5s", "a"}, 0.125, 250, false, ""},
        {{"--start", "0.07s", "--speed", "16", "-p", "a"}, 16, 7, false, ""},
        {{"--start", "2147483647", "a"}, 1, 2147483647, false, ""},
        {{"--start", "21474836.47s", "a"}, 1, 2147483647, false, ""},
        {{"--speed", "1.5"}, 1.5, 0, false, ""},
        {{"--speed"}, 1, 0, false, "'--speed' needs a value"},
        {{"--speed", "0.1", "a"}, 1, 0, false, "'0.1'"},
        {{"--speed", "17", "a"}, 1, 0, false, "'17'"},
        {{"--speed", "-2", "a"}, 1, 0, false, "'-2'"},
        {{"--speed", "0.1255", "a"}, 1, 0, false, "'0.1255'"},
        {{"--speed=", "a"}, 1, 0, false, "''"},
        {{"--start", "2147483648", "a"}, 1, 0, false, "'2147483648'"},
        {{"--start", "1.5", "a"}, 1, 0, false, "'1.5'"},
        {{"--start", "2.555s", "a"}, 1, 0, false, "'2.555s'"},
        {{"--start", "s", "a"}, 1, 0, false, "'s'"},
        {{"--start", "99999999999999999999", "a"}, 1, 0, false, "'99999999999999999999'"},
        {{"--speedy", "a"}, 1, 0, false, "'--speedy'"},
    };
    for (const Case& c : cases) {
        std::string joined;
        // The arguments joined with spaces label any failure, so the failing case can be told
        // apart.
        for (const std::string& a : c.args) joined += a + " ";
        CommandLine got = parseCommandLine(c.args);
        if (!c.error.empty()) {
            EXPECT_EQ(got.action, Action::Usage) << joined;
            EXPECT_NE(got.error.find(c.error), std::string::npos) << joined << ": " << got.error;
            continue;
        }
        // ASSERT stops this test at the first case that fails to parse, before its values are
        // compared against a result with nothing in it.
        ASSERT_EQ(got.action, Action::View) << joined << ": " << got.error;
        EXPECT_EQ(got.playback.speed, c.speed) << joined;
        EXPECT_EQ(got.playback.startTick, c.start) << joined;
        EXPECT_EQ(got.playback.loop, c.loop) << joined;
    }
}

// A scratch directory holding a 3-frame "clip.cmv" and "clip.v2.cmv", a malformed "broken.cmv",
// a directory "folder" beside a valid "folder.cmv", and "sub.d/take.cmv".
class MovieArgumentTest : public testing::Test {
  protected:
    // Each test gets its own directory with these files. broken.cmv is four bytes that the reader
    // refuses for its frame count, as the expected messages show.
    void SetUp() override {
        writeWholeFile(dir.path("clip.cmv"), serializeMovie(sampleMovie(3, 40, 10)));
        writeWholeFile(dir.path("clip.v2.cmv"), serializeMovie(sampleMovie(1, 80, 25)));
        writeWholeFile(dir.path("folder.cmv"), serializeMovie(sampleMovie(2, 80, 25)));
        writeWholeFile(dir.path("broken.cmv"), std::string("\xD0\x07\x00\x00", 4));
        // The directories are made by hand; if either cannot be made, the fixture stops rather
        // than letting later cases fail for an unrelated reason.
        ASSERT_EQ(mkdir(dir.path("folder").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.path("sub.d").c_str(), 0755), 0);
        writeWholeFile(dir.path("sub.d/take.cmv"), serializeMovie(sampleMovie(4, 80, 25)));
    }
    TempDir dir;
    Movie target;
};

TEST_F(MovieArgumentTest, LoadsTheNameAsGivenOrWithCmvAdded) {
    struct Case {
        std::string name;
        int32_t frames;
    };
    // "clip" gains ".cmv", and so does "sub.d/take": the dot in the directory name does not count
    // as an extension of the file.
    for (const Case& c : {Case{"clip.cmv", 3}, Case{"clip", 3}, Case{"sub.d/take", 4}}) {
        // Reset so a count left from the previous case cannot make this case pass.
        target.frameCount = 0;
        std::string message;
        OpenedFile opened;
        EXPECT_TRUE(openFile(target, dir.path(c.name), ImportSettings{}, opened, message))
            << c.name << ": " << message;
        EXPECT_EQ(target.frameCount, c.frames) << c.name;
    }
}

TEST_F(MovieArgumentTest, NamesTheFileAndTheReasonItFailed) {
    struct Case {
        std::string name, message; // message without the directory
    };
    const Case cases[] = {
        // The file that exists is the one meant, even when NAME.cmv would load.
        {"folder", "folder: is a directory"},
        // No extension: NAME.cmv is tried, and its own fault is reported.
        {"broken", "broken.cmv: frame count 2000 is outside 0-1000 at byte offset 0"},
        {"missing", "missing: no such file"},
        // An extension, even an odd one, means the name is taken as it is.
        {"clip.v2", "clip.v2: no such file"},
    };
    for (const Case& c : cases) {
        std::string message;
        OpenedFile opened;
        EXPECT_FALSE(openFile(target, dir.path(c.name), ImportSettings{}, opened, message)) << c.name;
        // Expected messages are given relative to the directory, so the full path is built for the
        // comparison.
        EXPECT_EQ(message, dir.path(c.message)) << c.name;
    }
}

// Runs prepareViewer on `args` with files in place of the standard streams;
// counts how often the surroundings were asked for.
struct Outcome {
    // start is what prepareViewer decided; out and err hold what it wrote to each stream; probes
    // counts calls to the surroundings function.
    ViewerStart start;
    std::string out, err;
    int probes = 0;
    Playlist list;
};

Outcome runPrepare(const std::vector<std::string>& args, const Surroundings& s, Movie& target,
                   const ListingWatch& watch = {}) {
    Outcome run;
    FILE* out = std::tmpfile();
    FILE* err = std::tmpfile();
    // The comma expression counts each call before returning s, so probes shows whether, and how
    // often, the terminal was looked at.
    run.start = prepareViewer(
        args, target, run.list, [&] { return ++run.probes, s; }, out, err, watch);
    // Each stream is read back from its start (writing left the position at the end) and then
    // closed.
    for (auto [file, text] : {std::pair{out, &run.out}, std::pair{err, &run.err}}) {
        std::rewind(file);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text->append(buf, n);
        std::fclose(file);
    }
    return run;
}

// As the cases below show, the first field is whether standard output is a terminal, the second
// whether standard input is, and the third a refusal text for the terminal type.
const Surroundings TERMINAL{true, true, ""};
const Surroundings PIPED_OUTPUT{false, true, ""};
const Surroundings NO_KEYBOARD{true, false, ""};
const Surroundings DUMB{true, true, "terminal type 'dumb' cannot move the cursor"};

class PrepareViewerTest : public MovieArgumentTest {};

TEST_F(PrepareViewerTest, HelpAndVersionGoToStandardOutputWithoutATerminal) {
    Outcome help = runPrepare({"--help"}, PIPED_OUTPUT, target);
    EXPECT_EQ(help.start.exitStatus, 0);
    EXPECT_EQ(help.out, helpText());
    for (const char* part : {"usage: cellcine [OPTIONS] [FILE...]", "--play", "--version", "ESC"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    Outcome version = runPrepare({"-V"}, PIPED_OUTPUT, target);
    EXPECT_EQ(version.start.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("cellcine ") + CELLCINE_VERSION + "\n");
    for (const Outcome& r : {help, version}) {
        EXPECT_EQ(r.err, "");
        // Zero probes: help and version are written without ever asking about the terminal.
        EXPECT_EQ(r.probes, 0);
    }
}

TEST_F(PrepareViewerTest, RefusalsWriteOneLineToStandardErrorAndNothingToStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        Surroundings s;
        int status;
        std::string err;
    };
    const std::string missing = dir.path("missing");
    // Usage errors exit 2; other refusals exit 1. The missing file is reported under piped output,
    // so the file is checked before the terminal. NO_KEYBOARD is refused here without -p but
    // accepted with it in the next test.
    const Case cases[] = {
        {{"--bogus"}, TERMINAL, 2, "cellcine: unknown option '--bogus'\nTry 'cellcine --help'.\n"},
        {{missing}, PIPED_OUTPUT, 1, "cellcine: " + missing + ": no such file\n"},
        {{}, PIPED_OUTPUT, 1, "cellcine: standard output is not a terminal\n"},
        {{"-p", dir.path("clip")}, PIPED_OUTPUT, 1, "cellcine: standard output is not a terminal\n"},
        {{dir.path("clip")},
         NO_KEYBOARD,
         1,
         "cellcine: standard input is not a terminal (only --play runs without one)\n"},
        {{"-p", dir.path("clip")}, DUMB, 1, "cellcine: terminal type 'dumb' cannot move the cursor\n"},
    };
    for (const Case& c : cases) {
        Outcome r = runPrepare(c.args, c.s, target);
        EXPECT_EQ(r.start.exitStatus, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "") << c.err;
    }
}

// The failure lines quote names, arguments and what a file holds: none of it
// reaches standard error raw. The same lines end the viewer (reportLine).
TEST_F(PrepareViewerTest, FailureLinesCarryNoRawControlByte) {
    // Clear-screen and cursor-home sequences put into a file name and into its contents.
    const std::string clear = "\x1b[2J\x1b[1;1H";
    writeWholeFile(dir.path("stream" + clear), clear + "gotcha\n");
    writeWholeFile(dir.path("cut\x9b"
                            "2J.cmv"),
                   std::string("\xD0\x07\x00\x00", 4));
    // Raw control bytes in file names, a missing name, two names at once and option arguments;
    // each must come out escaped in the failure line.
    const std::vector<std::string> cases[] = {
        {dir.path("stream" + clear)},
        {dir.path("cut\x9b"
                  "2J.cmv")},
        {dir.path("missing\x1b]0;owned\x07")},
        {dir.path("a\xc2\x9b"
                  "2J"),
         dir.path("b\x07")},
        {"--speed=\x1b[2J"},
        {"--\x1b[2J"},
    };
    for (const std::vector<std::string>& args : cases) {
        Outcome r = runPrepare(args, TERMINAL, target);
        // safeText escapes the test's own labels too, so a failing run does not send control bytes
        // to the terminal either.
        EXPECT_GT(r.start.exitStatus, 0) << safeText(args[0]);
        EXPECT_NE(r.err, "") << safeText(args[0]);
        EXPECT_EQ(rawControlIn(r.err), "") << safeText(r.err);
    }
    Outcome stream = runPrepare({dir.path("stream" + clear)}, TERMINAL, target);
    // ESC is written as \x1B, so the line holds no raw control byte yet still shows what the name
    // held.
    EXPECT_EQ(stream.err, "cellcine: " + dir.path("stream\\x1B[2J\\x1B[1;1H") +
                              ": not a movie, ANSI art, recording or description\n");
}

TEST_F(PrepareViewerTest, GoesOnWithTheMovieLoaded) {
    struct Case {
        std::vector<std::string> args;
        Surroundings s;
        bool play, keyboard;
        int32_t frames;
    };
    // An exit status of -1 means the viewer goes on. With no file and a terminal, a one-frame
    // movie is loaded; NO_KEYBOARD with -p plays without a keyboard.
    const Case cases[] = {
        {{dir.path("clip")}, TERMINAL, false, true, 3},
        {{"--play", dir.path("sub.d/take.cmv")}, TERMINAL, true, true, 4},
        {{dir.path("clip"), "-p"}, NO_KEYBOARD, true, false, 3},
        {{}, TERMINAL, false, true, 1},
    };
    for (const Case& c : cases) {
        // A fresh movie for each case, so the frame count comes from this run alone.
        Movie fresh;
        Outcome r = runPrepare(c.args, c.s, fresh);
        EXPECT_EQ(r.start.exitStatus, -1) << r.err;
        EXPECT_EQ(r.start.play, c.play);
        EXPECT_EQ(r.start.keyboard, c.keyboard);
        EXPECT_EQ(fresh.frameCount, c.frames);
        EXPECT_EQ(r.out + r.err, "");
    }
}

TEST_F(PrepareViewerTest, AListOpensItsFirstFileThatOpensAndKeepsTheFailuresForLater) {
    Movie fresh;
    // broken and missing.cmv fail, the folder sub.d adds its one movie as entry 3 of 4, and clip
    // is never reached.
    Outcome r = runPrepare({dir.path("broken"), dir.path("missing.cmv"), dir.path("sub.d"), dir.path("clip")},
                           TERMINAL, fresh);
    EXPECT_EQ(r.start.exitStatus, -1) << r.err;
    // Since something opened, failures are kept in the list for later and nothing goes to standard
    // error now.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fresh.frameCount, 4); // sub.d/take.cmv
    EXPECT_TRUE(r.list.isList());
    EXPECT_EQ(r.list.size(), 4u);
    EXPECT_EQ(r.list.fileLine(), "3/4 take.cmv (2 skipped)");
    ASSERT_EQ(r.list.failures().size(), 2u);
    EXPECT_EQ(r.list.failures()[1], dir.path("missing.cmv") + ": no such file");
    // The status line shows the first failure until the next key.
    EXPECT_EQ(r.start.message, r.list.failures()[0]);
}

TEST_F(PrepareViewerTest, WhenNothingOpensEachFailureIsALineAndTheStatusIsOne) {
    Movie fresh;
    Outcome r =
        runPrepare({dir.path("missing.cmv"), dir.path("folder"), dir.path("broken.cmv")}, TERMINAL, fresh);
    EXPECT_EQ(r.start.exitStatus, 1);
    EXPECT_EQ(r.err, "cellcine: " + dir.path("folder") + ": holds no file the viewer opens\n" +
                         "cellcine: " + dir.path("missing.cmv") + ": no such file\n" + "cellcine: " +
                         dir.path("broken.cmv") + ": frame count 2000 is outside 0-1000 at byte offset 0\n");
    // No probes: the viewer ends on the file failures without looking at the terminal.
    EXPECT_EQ(r.probes, 0);
}

TEST_F(PrepareViewerTest, UnwritableStandardOutputIsAnError) {
    // Every write to /dev/full fails with "no space left on device", so writing the version fails.
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    FILE* err = std::tmpfile();
    Playlist list;
    ViewerStart start = prepareViewer(
        {"--version"}, target, list, [] { return TERMINAL; }, full, err);
    std::fclose(full);
    // A failed write to standard output gives status 2, and the reason goes to standard error as
    // one line.
    EXPECT_EQ(start.exitStatus, 2);
    std::rewind(err);
    char line[200] = {};
    ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
    std::fclose(err);
    EXPECT_STREQ(line, "cellcine: cannot write to standard output: no space left on device\n");
}

} // namespace

// A listing the watch stops shows what it listed, the rest counted as
// skipped; one stopped before anything was listed ends the viewer as a
// refused pack does, the terminal put away before the failure is reported.
TEST_F(PrepareViewerTest, AStoppedListingShowsWhatItListedOrEndsWhenNothingWas) {
    const std::string pack = dir.path("pack.zip");
    writeWholeFile(
        pack, makeArchive(ArchiveKind::Zip, {{"a.ans", "A\r\n"}, {"b.ans", "B\r\n"}, {"c.ans", "C\r\n"}}));
    struct Case {
        size_t stopAt;
        int status;
        std::string fileLine;
    } cases[] = {{2, -1, "1/2 pack.zip/a.ans (1 skipped)"}, {0, 1, ""}};
    for (const Case& c : cases) {
        std::vector<std::string> told;
        int putAway = 0;
        // The first callback gets the archive name and how many entries have been read, and
        // returning false stops the listing. The second counts each time the terminal is put away.
        ListingWatch watch{[&](const std::string& name, size_t read) {
                               told.push_back(name);
                               return read < c.stopAt;
                           },
                           [&] { ++putAway; }};
        Movie fresh;
        Outcome r = runPrepare({pack}, TERMINAL, fresh, watch);
        EXPECT_EQ(r.start.exitStatus, c.status) << r.err;
        // The callback is called for each count from 0 up to and including stopAt, once each, so
        // it runs stopAt + 1 times.
        EXPECT_EQ(told, std::vector<std::string>(c.stopAt + 1, pack));
        EXPECT_EQ(r.list.fileLine(), c.fileLine);
        const std::string note = pack + ": " + std::to_string(3 - c.stopAt) + " left out: listing stopped";
        EXPECT_EQ(r.list.failures(), std::vector<std::string>{note});
        // The terminal is put away only when the viewer ends, once, before the note is written to
        // standard error.
        EXPECT_EQ(putAway, c.status > 0 ? 1 : 0);
        EXPECT_EQ(r.err, c.status > 0 ? "cellcine: " + note + "\n" : "");
    }
}
