// Movies built from a screen that changes over time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/screen_movie.h"

namespace {

// A source whose screen is blank but for a number written into its top-left
// cells: at each (tick, value) the number becomes `value`.
ScreenReplay numbers(std::vector<std::pair<int64_t, int>> steps) {
    return [steps](const ScreenSink& sink) {
        for (auto [tick, value] : steps) {
            Frame screen{};
            std::string text = std::to_string(value);
            for (size_t i = 0; i < text.size(); ++i) screen.at(0, int(i)).ch = uint8_t(text[i]);
            sink(tick, screen);
        }
    };
}

// The number frame `f` shows.
int shown(const MovieData& movie, int f) {
    std::string text;
    for (int col = 0; movie.frames[size_t(f)].at(0, col).ch; ++col)
        text += char(movie.frames[size_t(f)].at(0, col).ch);
    return std::stoi(text);
}

// "value@start-end" for each cue.
std::string timeline(const MovieData& movie) {
    std::string s;
    for (const Cue& c : movie.cues)
        s += std::to_string(shown(movie, c.frame)) + "@" + std::to_string(c.start) + "-" +
             std::to_string(c.end) + " ";
    return s;
}

TEST(ScreenMovieTest, EachRunOfOneScreenIsOneCue) {
    MovieData movie;
    // Tick 5 changes twice (the last stands); tick 9 repeats the screen; 1 comes back at 12.
    auto stats = buildScreenMovie(numbers({{0, 1}, {5, 7}, {5, 2}, {9, 2}, {12, 1}}), 20, movie);
    EXPECT_EQ(stats.step, 1);
    EXPECT_EQ(stats.distinct, 2u);
    EXPECT_EQ(movie.frameCount, 2);
    EXPECT_EQ(timeline(movie), "1@0-4 2@5-11 1@12-20 ");
}

TEST(ScreenMovieTest, TooManyScreensAreSampledAtTheSmallestStepThatFits) {
    // 1500 distinct screens, one a tick: every second tick gives 750 (and the last).
    std::vector<std::pair<int64_t, int>> steps;
    for (int i = 0; i < 1500; ++i) steps.push_back({i, i});
    MovieData movie;
    auto stats = buildScreenMovie(numbers(steps), 1599, movie);
    EXPECT_EQ(stats.step, 2);
    EXPECT_EQ(stats.distinct, 1500u);
    EXPECT_EQ(movie.frameCount, 751);
    EXPECT_EQ(timeline(movie).substr(0, 22), "0@0-1 2@2-3 4@4-5 6@6-");
    const Cue& last = movie.cues.back();
    EXPECT_EQ(shown(movie, last.frame), 1499);
    EXPECT_EQ(last.start, 1499);
    EXPECT_EQ(last.end, 1599);
}

TEST(ScreenMovieTest, SparseScreensFindTheirStepAtOnce) {
    // 1001 distinct screens a day apart: every step up to a day keeps them all.
    constexpr int64_t DAY = 8640000;
    std::vector<std::pair<int64_t, int>> steps;
    for (int i = 0; i <= 1000; ++i) steps.push_back({i * DAY, i});
    MovieData movie;
    auto stats = buildScreenMovie(numbers(steps), 1000 * DAY + 100, movie);
    EXPECT_GT(stats.step, DAY);
    EXPECT_LE(movie.frameCount, 1000);
    EXPECT_EQ(shown(movie, movie.cues.back().frame), 1000);
}

TEST(ScreenMovieTest, TicksPastTheFormatsRangeAreClamped) {
    MovieData movie;
    buildScreenMovie(numbers({{0, 1}, {int64_t(1) << 40, 2}}), int64_t(1) << 41, movie);
    EXPECT_EQ(movie.cues.back().start, 2147483647);
    EXPECT_EQ(movie.cues.back().end, 2147483647);
}

} // namespace
