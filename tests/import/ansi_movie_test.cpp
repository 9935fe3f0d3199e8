// Movies from ANSI art: frames with their warnings, scrolls through tall art,
// and the screen replayed at a baud rate, on small art written here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "import/ansi_movie.h"
#include "tests/support/art.h"

namespace {

std::string text(const Frame& f, int row, int cols) {
    std::string s;
    for (int c = 0; c < cols; ++c) s += char(f.at(row, c).ch);
    return s;
}

struct Built {
    bool ok;
    MovieData movie;
    std::vector<std::string> warnings;
    std::string error;
};

Built build(const std::vector<ArtFile>& files, const ArtMovieOptions& options) {
    Built b;
    b.ok = buildArtMovie(files, options, b.movie, b.warnings, b.error);
    return b;
}

// Start, end and the shown frame's first row label of every cue.
struct Shown {
    int32_t start, end;
    std::string label;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown(const MovieData& m, int cols = 4) {
    std::vector<Shown> out;
    for (const Cue& c : m.cues) out.push_back({c.start, c.end, text(m.frames[size_t(c.frame)], 0, cols)});
    return out;
}

void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << s.start << "," << s.end << ",'" << s.label << "'}";
}

TEST(AnsiMovieTest, FramesWarnAboutWhatTheMovieCannotShow) {
    Built b = build({{"tall.ans", numberedRows(30)},
                     {"bright.ans", "\x1b[101mab"},
                     {"ice.ans", "\x1b[5;44mab\x1a"
                                 "SAUCE00" +
                                     std::string(87, ' ') + "\x01" + std::string(10, ' ') + "\x01" +
                                     std::string(22, ' ')},
                     {"glyphs.ans", "\xe2\x82\xac \xe2\x95\x90 \xe2\x82\xac"},
                     {"deep.ans", "\x1b[9999Bx"},
                     {"plain.ans", "fine"}},
                    {});
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.warnings,
              (std::vector<std::string>{
                  "tall.ans: the art is 30 rows tall; the frame keeps rows 1\u201325 (use --scroll to show "
                  "all of it)",
                  "bright.ans: 2 cells have a bright background, which a movie cannot hold; they show dark",
                  "ice.ans: 2 cells have a bright background, which a movie cannot hold; they show dark",
                  "glyphs.ans: 2 glyphs have no CP437 form; they show as ?",
                  "deep.ans: the art runs past row 5000; the rows below it are dropped"}));
    ASSERT_EQ(b.movie.frameCount, 6);
    EXPECT_EQ(text(b.movie.frames[0], 24, 4), "0024");
    EXPECT_EQ(text(b.movie.frames[3], 0, 5), "? \xCD ?");
    EXPECT_EQ(b.movie.cues[5].start, 500);
    EXPECT_EQ(b.movie.cues[5].end, 599);
}

TEST(AnsiMovieTest, ScrollShowsEveryRowAndHoldsAtBothEnds) {
    ArtMovieOptions options;
    options.show = ArtMovieOptions::Show::Scroll;
    options.hold = 10;
    options.rowsPerSecond = 100; // a row a tick
    Built b = build({{"short.ans", numberedRows(3)}, {"tall.ans", numberedRows(30)}}, options);
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(b.warnings.empty());
    EXPECT_EQ(shown(b.movie), (std::vector<Shown>{{0, 9, "0000"},
                                                  {10, 20, "0000"},
                                                  {21, 21, "0001"},
                                                  {22, 22, "0002"},
                                                  {23, 23, "0003"},
                                                  {24, 24, "0004"},
                                                  {25, 34, "0005"}}));
    // The short picture and the top of the tall one differ below their third row.
    EXPECT_NE(b.movie.cues[0].frame, b.movie.cues[1].frame);
}

TEST(AnsiMovieTest, ScrollStepsMoreRowsWhenFramesRunShort) {
    ArtMovieOptions options;
    options.show = ArtMovieOptions::Show::Scroll;
    options.rowsPerSecond = 50;
    Built b = build({{"long.ans", numberedRows(2000)}}, options);
    ASSERT_TRUE(b.ok);
    // 1976 windows; two rows a frame fit: 0, 2, ... 1974 and the bottom, 1975.
    std::vector<Shown> s = shown(b.movie);
    ASSERT_EQ(s.size(), 989u);
    EXPECT_EQ(s[1].label, "0002");
    EXPECT_EQ(s[987].label, "1974");
    EXPECT_EQ(s[988].label, "1975");
    EXPECT_EQ(s[1].start, 100 + 4); // after the hold, two rows at 50 rows a second
    EXPECT_EQ(s[988].end, s[988].start + 99);
}

ArtMovieOptions atBaud(int64_t baud, int32_t hold) {
    ArtMovieOptions options;
    options.show = ArtMovieOptions::Show::Baud;
    options.baud = baud;
    options.hold = hold;
    return options;
}

TEST(AnsiMovieTest, BaudShowsTheScreenTickByTick) {
    // At 1000 baud one byte arrives each tick, the first at tick 1.
    Built b = build({{"anim.ans", "ab\x1b[Hc"}, {"next.ans", "z"}}, atBaud(1000, 5));
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(b.warnings.empty());
    EXPECT_EQ(shown(b.movie, 2), (std::vector<Shown>{{0, 0, "  "},
                                                     {1, 1, "a "},
                                                     {2, 5, "ab"}, // ESC [ H move the cursor only
                                                     {6, 10, "cb"},
                                                     {11, 11, "  "}, // the next file starts on a blank screen
                                                     {12, 16, "z "}}));
    // The blank screen is stored once.
    EXPECT_EQ(b.movie.frameCount, 5);
}

TEST(AnsiMovieTest, BaudSamplesWhenScreensOutnumberFrames) {
    std::string art;
    for (int i = 0; i < 1500; ++i) art += char('A' + i % 26);
    for (int64_t most : {MAX_BAUD_CHANGE_TICKS, int64_t(100)}) {
        ArtMovieOptions options = atBaud(1000, 10);
        options.maxChangeTicks = most;
        Built b = build({{"long.ans", art}}, options);
        ASSERT_TRUE(b.ok);
        // 1501 screens: every second tick fits; past 100 change ticks, every 16th (1510 / 100, up).
        const char* every = most == 100 ? "every 16 ticks (160 ms)" : "every 2 ticks (20 ms)";
        ASSERT_EQ(b.warnings.size(), 1u);
        EXPECT_NE(b.warnings[0].find(every), std::string::npos) << b.warnings[0];
        EXPECT_LE(b.movie.frameCount, MAX_FRAMES);
        const std::vector<Cue>& cues = b.movie.cues;
        EXPECT_EQ(cues.front().start, 0);
        for (size_t i = 1; i < cues.size(); ++i) EXPECT_EQ(cues[i].start, cues[i - 1].end + 1) << i;
        // The final screen, whole, holds to the end.
        const Frame& last = b.movie.frames[size_t(cues.back().frame)];
        EXPECT_EQ(last.at(18, 59).ch, art[1499]);
        EXPECT_EQ(cues.back().end, 1509);
    }
}

TEST(AnsiMovieTest, BaudRefusesAMovieLongerThanTheFormat) {
    Built b = build({{"big.ans", std::string(3 << 20, 'x')}}, atBaud(1, 100));
    EXPECT_FALSE(b.ok);
    EXPECT_NE(b.error.find("at 1 baud the movie would last more than"), std::string::npos) << b.error;
}

} // namespace
