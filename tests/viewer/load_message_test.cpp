// What the status line says after a failed load: the reader's own words for
// each kind of fault, shortened to the 60 columns after the frame number.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "movie/movie.h"
#include "movie/writer.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "tests/support/movie_files.h"
#include "viewer/view.h"

namespace {

// The text of buffer row `row`, one character per cell.
std::string rowText(int row) {
    std::string s;
    for (int col = 0; col < SCREEN_COLS; ++col) s += char(screenCells.at(row, col).ch);
    return s;
}

// `bytes` with the 32-bit field at `offset` replaced by `value`.
std::string patched(std::string bytes, size_t offset, int32_t value) {
    std::string field;
    appendI32(field, value);
    bytes.replace(offset, 4, field);
    return bytes;
}

TEST(FailedLoadMessage, GivesTheReadersWordsForEachKindOfFault) {
    TempDir dir;
    std::string valid = serializeMovie(sampleMovie(2, 40, 10));
    const size_t cueCount = HEADER_BYTES + 2 * FRAME_BYTES;
    writeWholeFile(dir.path("big.cmv"), patched(valid, 0, 5000));
    writeWholeFile(dir.path("cut.cmv"), valid.substr(0, 100));
    writeWholeFile(dir.path("neg.cmv"), patched(valid, cueCount, -1));
    writeWholeFile(dir.path("huge.cmv"), patched(valid, cueCount, 4294967));
    writeWholeFile(dir.path("tail.cmv"), valid.substr(0, valid.size() - 1));
    ASSERT_EQ(mkdir(dir.path("folder.cmv").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(dir.path("pipe.cmv").c_str(), 0644), 0);
    const std::string longName = std::string(35, 'n') + ".cmv";

    struct Case {
        std::string name, message;
    };
    const Case cases[] = {
        {"absent.cmv", "absent.cmv: no such file"},
        {longName, longName + ": no such file"},
        {"folder.cmv", "folder.cmv: is a directory"},
        {"pipe.cmv", "pipe.cmv: not a regular file"},
        // Fits whole, offset and all.
        {"big.cmv", "big.cmv: frame count 5000 is outside 0-1000 at byte offset 0"},
        {"neg.cmv", "neg.cmv: cue count -1 is negative at byte offset 16012"},
        // Too long even without its offset: the name gives way to the
        // reason, which is cut at its end only once the name is gone.
        {"cut.cmv", "file ends inside frames: needs 16000 bytes but only 88 re..."},
        {"tail.cmv", "file ends inside string table 2 entry 0 text: needs 1 byt..."},
        {"huge.cmv", "cue count 4294967 needs 77309406 bytes but only 57 remain..."},
    };
    auto m = std::make_unique<Movie>();
    alarm(30); // a FIFO that blocked the load would hang the test
    for (const Case& c : cases) {
        std::string why;
        ASSERT_FALSE(m->load(dir.path(c.name).c_str(), &why)) << c.name;
        std::string message = failedLoadMessage(c.name, why);
        EXPECT_EQ(message, c.message) << "reader said: " << why;
        EXPECT_LE(message.size(), STATUS_MESSAGE_COLS);
    }
    alarm(0);
}

TEST(FailedLoadMessage, ShowsInPlaceOfTheKeyHintsUntilCleared) {
    movie.frameCount = 5;
    currentFrame = 0;
    setClip(0, 79, 0, 24);
    clearScreen();
    statusMessage = failedLoadMessage("nothere.cmv", "no such file");
    drawStatusLine();
    EXPECT_EQ(rowText(0), " Frame 1 of 5       nothere.cmv: no such file" + std::string(35, ' '));
    for (int col = 0; col < SCREEN_COLS; ++col) {
        const Cell& cell = screenCells.at(0, col);
        EXPECT_TRUE(cell.fg == 7 && cell.bg == 0 && cell.bright == 1) << "col " << col;
    }
    // A message of the full width reaches the right edge and no further.
    statusMessage = failedLoadMessage(std::string(35, 'n') + ".cmv", std::string(100, 'w'));
    drawStatusLine();
    EXPECT_EQ(rowText(0).substr(20), statusMessage);
    statusMessage.clear();
    drawStatusLine();
    EXPECT_EQ(rowText(0), " Frame 1 of 5       []: Select Frame    g: Load   p: Play   ?: Help   ESC: Quit ");
}

// The reason gets the room; a long path gives way in its middle, keeping its
// file name, down to nothing; the line is as wide as the terminal leaves it.
TEST(FailedLoadMessage, ThePathIsShortenedInTheMiddleSoTheReasonShows) {
    struct Case {
        std::string text;
        size_t width;
        std::string want;
    } cases[] = {
        {"short", 10, "short"},
        {"/a/very/long/folder/name.cmv", 16, "/a/v.../name.cmv"},
        {"pack/averyveryverylongname.ans", 12, "...gname.ans"},
        {"abcdef", 3, "def"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortenMiddle(c.text, c.width), c.want) << c.text;

    const std::string path = "/home/someone/art/packs/mix/v1demo.json";
    const std::string warning =
        "warning: line 1: the terminal is 213 x 50; the movie keeps its top-left 80 x 25";
    EXPECT_EQ(statusLineMessage(path + ": no such file"),
              "/home/someone/art/packs/mix/v1demo.json: no such file");
    EXPECT_EQ(statusLineMessage(path + ": " + warning),
              "warning: line 1: the terminal is 213 x 50; the movie keep...");
    EXPECT_EQ(statusLineMessage(path + ": " + warning, 100), "/home...v1demo.json: " + warning);
    EXPECT_EQ(statusLineMessage(path + ": something went wrong here"),
              "/home/some...acks/mix/v1demo.json: something went wrong here");
}

// Above the screen the status line is as wide as the terminal leaves it, so
// a warning on a 200-column terminal shows whole, path and all.
TEST(FailedLoadMessage, TheLineAboveTakesTheTerminalsWidth) {
    movie.frameCount = 1;
    currentFrame = 0;
    const std::string message =
        "/home/someone/art/packs/mix/v1demo.json: warning: line 1: the terminal is 213 x 50; the movie "
        "keeps its top-left 80 x 25";
    statusMessage = message;
    showStatusLine(27, 200, false);
    Canvas out;
    composeScreen(screenCells, 27, 200, out);
    std::string above;
    for (int col = 0; col < out.cols; ++col) above += char(out.at(0, col).ch);
    EXPECT_NE(above.find(" Frame 1 of 1       " + message), std::string::npos) << above;
    showStatusLine(27, 80, false);
    composeScreen(screenCells, 27, 80, out);
    above.clear();
    for (int col = 0; col < out.cols; ++col) above += char(out.at(0, col).ch);
    EXPECT_EQ(above.substr(20), statusLineMessage(message));
    statusMessage.clear();
    setLineAbove(std::nullopt);
}

TEST(FailedLoadMessage, ShowsTypedCharactersAsTheirCp437Glyphs) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "C.UTF-8"));
    EXPECT_EQ(cp437ForDisplay("caf\xc3\xa9.cmv"), "caf\x82.cmv");
    EXPECT_EQ(cp437ForDisplay("\xe2\x82\xac\xe0"
                              "a"),
              "??a")
        << "no glyph, then a stray byte";
    EXPECT_EQ(cp437ForDisplay("\xe2\x82"), "??") << "cut short";
    EXPECT_EQ(cp437ForDisplay("\xe2\x98\xba \xe2\x99\xa5.ans"), "\x01 \x03.ans") << "glyphs below 32";
    std::setlocale(LC_ALL, "C");
}

TEST(FailedLoadMessage, TheFileLineTakesTheHintsPlaceAndAMessageWinsOverIt) {
    movie.frameCount = 1;
    currentFrame = 0;
    clearScreen();
    statusFileLine = "3/41 flag.ans";
    drawStatusLine();
    EXPECT_EQ(rowText(0), " Frame 1 of 1       3/41 flag.ans" + std::string(47, ' '));
    // A message "NAME: WHY" as the list's steps give it is shortened like a failed load.
    statusMessage = statusLineMessage("pack/bad.cmv: the frames end early: " + std::string(80, 'x') +
                                      " at byte offset 12");
    EXPECT_EQ(statusMessage, "the frames end early: " + std::string(35, 'x') + "...");
    drawStatusLine();
    EXPECT_EQ(rowText(0).substr(20), statusMessage);
    EXPECT_EQ(statusLineMessage(std::string(70, 'w')), std::string(57, 'w') + "...");
    statusMessage.clear();
    statusFileLine.clear();
}

} // namespace
