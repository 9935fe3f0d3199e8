// The "i" panel: what it says about art, recordings and movies, and how it
// is drawn over the view when it has more lines than the screen has rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "movie/movie.h"
#include "screen/screen.h"
#include "viewer/info_panel.h"

namespace {

// Row `row` of the screen buffer as text.
std::string bufferRow(int row) {
    std::string text;
    for (int col = 0; col < SCREEN_COLS; ++col) text += char(screenCells.at(row, col).ch);
    return text;
}

TEST(InfoPanel, SaysWhatTheFileIsAndWhatItCarries) {
    auto held = std::make_unique<Movie>();
    Movie& m = *held;
    m.frameCount = 3;
    m.cues = {Cue{0, 0, 99}, Cue{1, 100, 249}};
    m.stringTable1.entries = {std::string("title=Black Flag"), std::string("author=ungenannt"),
                              std::string("comment=one"), std::string("comment=two")};
    OpenedFile art{"pack/flag.ans", SourceKind::Art, 1234, {}};
    EXPECT_EQ(
        infoPanelLines(art, m),
        (std::vector<std::string>{"File: pack/flag.ans", "Kind: ANSI art, 1234 bytes",
                                  "Frame count: 3, cues: 2", "Duration: 251 ticks (2.51 s)",
                                  "Title: Black Flag", "Author: ungenannt", "Comment: one", "Comment: two"}));

    // A movie file also lists its string tables.
    m.stringTable2.entries = {std::nullopt};
    OpenedFile movieFile{"made.cmv", SourceKind::Movie, 1, {}};
    std::vector<std::string> lines = infoPanelLines(movieFile, m);
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[1], "Kind: movie, 1 byte");
    EXPECT_EQ(lines[8], "String table 1: 4 entries");
    EXPECT_EQ(lines[9], "  0  \"title=Black Flag\"");
    EXPECT_EQ(lines[13], "String table 2: 1 entry");
    EXPECT_EQ(lines[14], "  0  (empty)");

    // No file yet: just the movie's counts.
    EXPECT_EQ(infoPanelLines(std::nullopt, *std::make_unique<Movie>()).front(), "Frame count: 1, cues: 0");
}

// A recording: its terminal, a long path kept by its file name, and every
// warning in full, wrapped; past an hour the time reads h:mm:ss.cc.
TEST(InfoPanel, ShowsARecordingsTerminalAndEveryWarningInFull) {
    auto held = std::make_unique<Movie>();
    Movie& m = *held;
    m.width = 80;
    m.height = 24;
    m.cues = {Cue{0, 0, 549398}};
    const std::string sampled = "rec.cast: warning: the recording shows 5000 distinct screens, more than a "
                                "movie's 1000 frames; the screen is sampled every 7 ticks (70 ms)";
    OpenedFile rec{
        "/a/long/way/down/" + std::string(60, 'f') + "/rec.cast", SourceKind::Asciicast, 9, {sampled}};
    std::vector<std::string> lines = infoPanelLines(rec, m);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "File: /a/long/way/down/fffff..." + std::string(36, 'f') + "/rec.cast");
    EXPECT_EQ(lines[3], "Duration: 549400 ticks (1:31:34.00)");
    EXPECT_EQ(lines[4], "Terminal: 80 x 24");
    EXPECT_EQ(lines[5], "Warning:");
    EXPECT_EQ(lines[6], "  rec.cast: warning: the recording shows 5000 distinct screens, more than");
    EXPECT_EQ(lines[7], "    a movie's 1000 frames; the screen is sampled every 7 ticks (70 ms)");

    // A warning that names a larger terminal stands for the size.
    rec.warnings = {
        "rec.cast: warning: line 1: the terminal is 213 x 50; the movie keeps its top-left 80 x 25"};
    lines = infoPanelLines(rec, m);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Terminal:", 0) == 0; }),
              0);
}

TEST(InfoPanel, ABoxOverTheViewThatEndsInDotsWhenTooLong) {
    clearScreen();
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("line " + std::to_string(i) + std::string(100, 'x'));
    drawInfoPanel(lines);
    EXPECT_EQ(uint8_t(screenCells.at(1, 0).ch), 0xC9);
    EXPECT_EQ(uint8_t(screenCells.at(1, 79).ch), 0xBB);
    EXPECT_EQ(bufferRow(2).substr(0, 10), "\xBA line 0xx");
    EXPECT_EQ(uint8_t(screenCells.at(2, 79).ch), 0xBA);
    // 22 rows inside the box: the last says there is more.
    EXPECT_EQ(bufferRow(23), "\xBA ..." + std::string(74, ' ') + "\xBA");
    EXPECT_EQ(uint8_t(screenCells.at(24, 0).ch), 0xC8);

    clearScreen();
    drawInfoPanel({"short"});
    EXPECT_EQ(uint8_t(screenCells.at(3, 0).ch), 0xC8);
    EXPECT_EQ(bufferRow(4), std::string(80, ' '));
}

} // namespace
