// Timeline playback over virtual time and a scripted keyboard: which ticks are
// played, what each tick draws, the skip keys, cues the store cannot show, the
// visible size, the end of the tick range and the length of each tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "movie/movie.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "tests/support/virtual_clock.h"

namespace {

constexpr uint32_t START_MS = 1000;
// What the screen holds before playback: no movie frame draws this cell.
constexpr Cell MARK{'.', 3, 4, 1};

// Scripted keys by poll number, a record of every poll and flush, optional
// time spent in chosen flushes, and a brake that stops a runaway timeline.
class FakeIo final : public PlaybackIo {
  public:
    Clock& clock() override { return fake; }
    int pollKey() override {
        pollTimes.push_back(fake.t);
        if (pollTimes.size() >= maxPolls) {
            ADD_FAILURE() << "playback still running after " << maxPolls << " ticks";
            braked = true;
        }
        fake.t += everyPollCost;
        auto cost = pollCost.find(pollTimes.size() - 1);
        if (cost != pollCost.end()) fake.t += cost->second;
        auto key = keys.find(pollTimes.size() - 1);
        return key == keys.end() ? -1 : key->second;
    }
    void flush() override {
        flushTicks.push_back(pollTimes.size());
        shots.push_back(screenCells);
        auto cost = flushCost.find(flushTicks.size() - 1);
        if (cost != flushCost.end()) fake.t += cost->second;
    }
    bool stopRequested() override { return braked || stop; }

    VirtualClock fake{START_MS};
    std::map<size_t, int> keys;           // poll number -> key code
    std::map<size_t, uint32_t> flushCost; // flush number -> ms it takes
    std::map<size_t, uint32_t> pollCost;  // poll number -> ms it takes
    uint32_t everyPollCost = 0;           // ms every key poll takes
    std::vector<uint32_t> pollTimes;      // clock reading at each key poll
    std::vector<size_t> flushTicks;       // polls made before each flush
    std::vector<Frame> shots;             // the screen buffer at each flush
    size_t maxPolls = 10000;
    bool stop = false;
    bool braked = false;
};

// Every cell of `frame` set to `cell`.
void fill(Frame& frame, Cell cell) {
    for (auto& column : frame.cells) std::fill(std::begin(column), std::end(column), cell);
}

// A frame whose cells all equal `cell`.
Frame filled(Cell cell) {
    Frame f;
    fill(f, cell);
    return f;
}

// Compares two frames cell by cell and names the first difference.
testing::AssertionResult sameCells(const Frame& got, const Frame& want) {
    for (int col = 0; col < SCREEN_COLS; ++col)
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            const Cell& g = got.at(row, col);
            const Cell& w = want.at(row, col);
            if (!(g == w))
                return testing::AssertionFailure()
                       << "cell (" << row << ", " << col << ") is {" << int(g.ch) << ", " << int(g.fg) << ", "
                       << int(g.bg) << ", " << int(g.bright) << "}, expected {" << int(w.ch) << ", "
                       << int(w.fg) << ", " << int(w.bg) << ", " << int(w.bright) << "}";
        }
    return testing::AssertionSuccess();
}

Cue cue(int16_t frame, int32_t start, int32_t end, uint16_t flags = 0) {
    Cue c;
    c.frame = frame;
    c.start = start;
    c.end = end;
    c.flags = flags;
    return c;
}

class PlaybackTest : public testing::Test {
  protected:
    void SetUp() override {
        setClip(0, SCREEN_COLS - 1, 0, SCREEN_ROWS - 1);
        fill(screenCells, MARK);
        fill(m->frames[0], {'A', 1, 2, 0});
        fill(m->frames[1], {'C', 6, 5, 1});
        fill(m->frames[2], {'B', 7, 0, 0});
        m->frameCount = 3;
    }
    // Plays the movie, then checks each tick slept at most once: it blocks
    // until its deadline instead of polling the clock.
    void play() {
        m->play(io);
        EXPECT_LE(io.fake.sleeps, ticks());
    }
    // Polls made, i.e. ticks played.
    size_t ticks() const { return io.pollTimes.size(); }

    std::unique_ptr<Movie> m = std::make_unique<Movie>();
    FakeIo io;
};

TEST_F(PlaybackTest, CueOverTicksZeroToTwoPlaysFourTicksOfTenMsAndFlushesThree) {
    m->cues = {cue(0, 0, 2)};
    play();
    EXPECT_EQ(io.pollTimes,
              (std::vector<uint32_t>{START_MS + 10, START_MS + 20, START_MS + 30, START_MS + 40}));
    EXPECT_EQ(io.flushTicks, (std::vector<size_t>{0, 1, 2}));
    ASSERT_FALSE(io.shots.empty());
    EXPECT_TRUE(sameCells(io.shots[0], m->frames[0]));
}

TEST_F(PlaybackTest, NoCuesPlaysOneTickWithoutFlushing) {
    play();
    EXPECT_EQ(io.pollTimes, (std::vector<uint32_t>{START_MS + 10}));
    EXPECT_TRUE(io.flushTicks.empty());
    EXPECT_TRUE(sameCells(screenCells, filled(MARK)));
}

TEST_F(PlaybackTest, CueStartingAfterItsEndIsNeverDrawnButSetsTheLastTick) {
    m->cues = {cue(0, 5, 3)};
    play();
    EXPECT_EQ(ticks(), 5u); // ticks 0..4
    EXPECT_TRUE(io.flushTicks.empty());
    EXPECT_TRUE(sameCells(screenCells, filled(MARK)));
}

TEST_F(PlaybackTest, LaterCueCoversEarlierOneExceptWhereItsBlanksAreSkipped) {
    // Frame 3 is blank (character 0 or space, whatever the colours) but for one cell.
    Frame& sparse = m->frames[3];
    fill(sparse, {0, 0, 0, 0});
    sparse.at(3, 4) = {'*', 2, 3, 1};
    sparse.at(5, 6) = {' ', 5, 2, 1};
    sparse.at(7, 8) = {0, 6, 1, 1};
    Frame beneathWithStar = m->frames[0];
    beneathWithStar.at(3, 4) = sparse.at(3, 4);

    struct Case {
        uint16_t flags;
        const Frame& shown;
    } cases[] = {
        {CUE_SKIP_BLANKS, beneathWithStar},
        {0xFFFF, beneathWithStar}, // other bits mean nothing
        {0, sparse},
        {0xFFFE, sparse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        io = FakeIo{};
        m->cues = {cue(0, 0, 1), cue(3, 0, 1, c.flags)};
        play();
        ASSERT_EQ(io.shots.size(), 2u);
        EXPECT_TRUE(sameCells(io.shots[0], c.shown));
        EXPECT_TRUE(sameCells(io.shots[1], c.shown));
    }
}

TEST_F(PlaybackTest, SkipJumpsToTheLastEndAndPlaysItOnceMore) {
    struct Case {
        const char* what;
        std::vector<Cue> cues;
        std::map<size_t, int> keys;
        size_t ticks;
        std::vector<size_t> flushTicks;
    } cases[] = {
        // Frame 2 would show at 499, frame 1 (over frame 0) at 500.
        {"space at tick 0", {cue(0, 0, 500), cue(2, 499, 499), cue(1, 500, 500)}, {{0, ' '}}, 3, {0, 1}},
        {"skip during the last cue tick", {cue(0, 0, 2)}, {{2, ' '}}, 5, {0, 1, 2, 3}},
        {"skip during the closing empty tick", {cue(0, 0, 2)}, {{3, ' '}}, 4, {0, 1, 2}},
        {"skips on every tick hold the last cue tick",
         {cue(0, 0, 2)},
         {{0, 27}, {1, 27}, {2, 27}},
         5,
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io = FakeIo{};
        io.keys = c.keys;
        m->cues = c.cues;
        play();
        EXPECT_EQ(ticks(), c.ticks);
        EXPECT_EQ(io.flushTicks, c.flushTicks);
    }
    // The first case: the tick after the skip is exactly 500.
    io = FakeIo{};
    io.keys = {{0, ' '}};
    m->cues = cases[0].cues;
    play();
    ASSERT_EQ(io.shots.size(), 2u);
    EXPECT_TRUE(sameCells(io.shots[1], m->frames[1]));
}

TEST_F(PlaybackTest, SkipKeysAreEnterSpaceEscAndQ) {
    struct Case {
        int key;
        bool skips;
    } cases[] = {
        {10, true},      {32, true},   {27, true},     {'q', true},
        {0x120, false},  // a function key whose code ends in a space byte
        {0x11B, false},  // ... or in ESC (F19, Shift+F7 on xterm)
        {0x171, false},  // ... or in "q"
        {0x11CB, false}, // keypad Enter as defined for the viewer: not translated here
        {13, false},     {'x', false}, {'Q', false},   {0x157, false}, // curses' own keypad Enter
        {-1, false},     {-2, false},  {0x100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        io = FakeIo{};
        io.keys = {{0, c.key}};
        m->cues = {cue(0, 0, 50)};
        play();
        EXPECT_EQ(ticks(), c.skips ? 3u : 52u);
    }
}

TEST_F(PlaybackTest, CueFramesOutsideTheStoreAreNeverDrawnButKeepTheTimelineGoing) {
    for (int16_t frame : {int16_t(-1), int16_t(-2), int16_t(-32768), int16_t(1000), int16_t(32767)}) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        for (bool skip : {false, true}) {
            io = FakeIo{};
            if (skip) io.keys = {{0, ' '}};
            m->cues = {cue(0, 0, 1), cue(frame, 0, 3)};
            play();
            // Without a skip ticks 0..4 play; a skip jumps to 3, then 4 ends it.
            EXPECT_EQ(ticks(), skip ? 3u : 5u);
            EXPECT_EQ(io.flushTicks, (skip ? std::vector<size_t>{0} : std::vector<size_t>{0, 1}));
            for (const Frame& shot : io.shots) EXPECT_TRUE(sameCells(shot, m->frames[0]));
        }
    }
}

TEST_F(PlaybackTest, FrameBeyondTheFrameCountShowsWhatTheStoreHolds) {
    m->frameCount = 1;
    fill(m->frames[999], {'Z', 4, 7, 1}); // left by an earlier movie
    m->cues = {cue(999, 0, 0), cue(500, 1, 1, 0)};
    play();
    ASSERT_EQ(io.shots.size(), 2u);
    EXPECT_TRUE(sameCells(io.shots[0], m->frames[999]));
    EXPECT_TRUE(sameCells(io.shots[1], Frame{}));
}

TEST_F(PlaybackTest, OnlyTheMoviesWidthAndHeightAreDrawn) {
    struct Case {
        uint32_t width, height;
        int cols, rows;
    } cases[] = {
        {40, 10, 40, 10},       {80, 25, 80, 25},         {0, 0, 0, 0},
        {1, 25, 1, 25},         {81, 0xFFFFFFFF, 80, 25}, // unsigned: a huge size is capped, not negative
        {0xFFFFFFFF, 3, 80, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        io = FakeIo{};
        fill(screenCells, MARK);
        m->width = c.width;
        m->height = c.height;
        m->cues = {cue(0, 0, 0)};
        play();
        Frame want = filled(MARK);
        for (int col = 0; col < c.cols; ++col)
            for (int row = 0; row < c.rows; ++row) want.at(row, col) = m->frames[0].at(row, col);
        ASSERT_EQ(io.shots.size(), 1u); // even a 0 x 0 cue counts as drawn
        EXPECT_TRUE(sameCells(io.shots[0], want));
    }
}

TEST_F(PlaybackTest, CueEndingAtTheLargestTickEndsPlaybackThere) {
    for (bool skipAgain : {false, true}) {
        SCOPED_TRACE(skipAgain ? "skip again at the last tick" : "one skip");
        io = FakeIo{};
        io.keys = {{0, ' '}};
        if (skipAgain) io.keys[1] = ' ';
        m->cues = {cue(0, 0, INT_MAX), cue(1, INT_MAX, INT_MAX)};
        play();
        EXPECT_EQ(ticks(), 2u);
        EXPECT_EQ(io.flushTicks, (std::vector<size_t>{0, 1}));
        ASSERT_EQ(io.shots.size(), 2u);
        EXPECT_TRUE(sameCells(io.shots[1], m->frames[1]));
    }
}

TEST_F(PlaybackTest, TicksLastTenMsFromTheirStartAndLateOnesAreNotCaughtUp) {
    // The counter wraps during the second tick; tick 1's flush takes 25 ms,
    // tick 2's takes 3 ms, which its own 10 ms absorb.
    io.fake.t = 0xFFFFFFF6;
    io.flushCost = {{1, 25}, {2, 3}};
    m->cues = {cue(0, 0, 4)};
    play();
    std::vector<uint32_t> sinceStart;
    for (uint32_t t : io.pollTimes) sinceStart.push_back(t - 0xFFFFFFF6);
    EXPECT_EQ(sinceStart, (std::vector<uint32_t>{10, 35, 45, 55, 65, 75}));
}

TEST_F(PlaybackTest, TimeLostAfterATicksDeadlineIsCaughtUpUnlessItIsLong) {
    // Time lost in a key poll stands for a late wake-up from the tick's wait.
    struct Case {
        const char* what;
        uint32_t every;                  // ms every poll takes
        std::map<size_t, uint32_t> once; // poll number -> ms it takes
        std::vector<uint32_t> polls;     // ms from the start to each poll
    } cases[] = {
        {"3 ms every tick", 3, {}, {10, 20, 30, 40, 50}},
        {"7 ms every tick still leaves 3 ms to draw", 7, {}, {10, 20, 30, 40, 50}},
        // Ticks 2 and 3 were due by the time the poll returned: they play at
        // once, and tick 4 is back on the schedule.
        {"25 ms once", 0, {{1, 25}}, {10, 20, 45, 45, 50}},
        // A second's stall (a suspended program) is not caught up: the
        // timeline carries on from where it is.
        {"a second once", 0, {{1, 1000}}, {10, 20, 1030, 1040, 1050}},
    };
    for (const Case& c : cases) {
        io = FakeIo{};
        io.everyPollCost = c.every;
        io.pollCost = c.once;
        m->cues = {cue(0, 0, 3)};
        play();
        std::vector<uint32_t> sinceStart;
        for (uint32_t t : io.pollTimes) sinceStart.push_back(t - START_MS);
        EXPECT_EQ(sinceStart, c.polls) << c.what;
    }
}

TEST_F(PlaybackTest, StopRequestEndsPlaybackAfterTheCurrentTick) {
    io.stop = true;
    m->cues = {cue(0, 0, 100)};
    play();
    EXPECT_EQ(ticks(), 1u);
}

} // namespace
