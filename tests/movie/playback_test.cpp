// Timeline playback over virtual time and a scripted keyboard: which ticks are
// played, what each tick draws, the skip keys, cues the store cannot show, the
// visible size, the end of the tick range and the length of each tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "movie/movie.h"
#include "movie/seek.h"
#include "platform/clock.h"
#include "screen/screen.h"
#include "tests/support/key_codes.h"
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
    Key pollKey() override {
        pollTimes.push_back(fake.t);
        polled.push_back(screenCells);
        polledStates.push_back(last);
        if (pollTimes.size() >= maxPolls) {
            ADD_FAILURE() << "playback still running after " << maxPolls << " ticks";
            braked = true;
        }
        fake.t += everyPollCost;
        auto cost = pollCost.find(pollTimes.size() - 1);
        if (cost != pollCost.end()) fake.t += cost->second;
        auto key = keys.find(pollTimes.size() - 1);
        if (key != keys.end()) return keyFromCode(key->second);
        return keyFromCode(std::exchange(pending, -1));
    }
    bool quietTicks() override { return quiet; }
    // Ends at the first key of keysAt due by `deadline`, at its time.
    bool waitUntil(uint32_t deadline) override {
        auto key = keysAt.upper_bound(fake.t);
        if (key == keysAt.end() || int32_t(key->first - deadline) > 0) return PlaybackIo::waitUntil(deadline);
        fake.t = key->first;
        pending = key->second;
        keysAt.erase(key);
        return true;
    }
    void flush() override {
        flushTicks.push_back(pollTimes.size());
        shots.push_back(screenCells);
        auto cost = flushCost.find(flushTicks.size() - 1);
        if (cost != flushCost.end()) fake.t += cost->second;
    }
    void showState(const PlaybackState& state) override {
        last = state;
        states.push_back(state);
    }
    bool stopRequested() override { return braked || stop; }
    void leaveKey(const Key& key) override { left.push_back(codeOfKey(key)); }

    VirtualClock fake{START_MS};
    std::vector<int> left;                   // keys playback left unread
    std::map<size_t, int> keys;              // poll number -> key code
    std::map<uint32_t, int> keysAt;          // clock reading -> key code typed then
    int pending = -1;                        // a key from keysAt not yet polled
    bool quiet = false;                      // quietTicks()
    std::map<size_t, uint32_t> flushCost;    // flush number -> ms it takes
    std::map<size_t, uint32_t> pollCost;     // poll number -> ms it takes
    uint32_t everyPollCost = 0;              // ms every key poll takes
    std::vector<uint32_t> pollTimes;         // clock reading at each key poll
    std::vector<size_t> flushTicks;          // polls made before each flush
    std::vector<Frame> shots;                // the screen buffer at each flush
    std::vector<Frame> polled;               // the screen buffer at each key poll
    std::vector<PlaybackState> states;       // every state shown
    std::vector<PlaybackState> polledStates; // the state shown last before each key poll
    PlaybackState last;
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
    // Plays the movie with `options`, then checks each tick slept at most once: it blocks
    // until its deadline instead of polling the clock.
    void play(const PlaybackOptions& options = {}) {
        m->play(io, options);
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
        std::vector<int> left = {};
    } cases[] = {
        // Frame 2 would show at 499, frame 1 (over frame 0) at 500.
        {"space at tick 0", {cue(0, 0, 500), cue(2, 499, 499), cue(1, 500, 500)}, {{0, ' '}}, 3, {0, 1}},
        // The skip goes to the latest end seen, not to the last cue's end.
        {"the latest end comes first", {cue(0, 0, 500), cue(1, 0, 10)}, {{0, ' '}}, 3, {0, 1}},
        {"skip during the last cue tick", {cue(0, 0, 2)}, {{2, ' '}}, 5, {0, 1, 2, 3}},
        {"a key on the closing tick is left", {cue(0, 0, 2)}, {{3, ' '}}, 4, {0, 1, 2}, {' '}},
        // Keys after the skip are left to the viewer, as are those at the end.
        {"keys after a skip are left", {cue(0, 0, 2)}, {{0, 27}, {1, 27}, {2, 'q'}}, 3, {0, 1}, {27, 'q'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io = FakeIo{};
        io.keys = c.keys;
        m->cues = c.cues;
        play();
        EXPECT_EQ(ticks(), c.ticks);
        EXPECT_EQ(io.flushTicks, c.flushTicks);
        EXPECT_EQ(io.left, c.left);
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
        {10, true},
        {13, true}, // Enter as terminals send it
        {32, true},
        {27, true},
        {'q', true},
        {keyCode(KeyCode::F7, MOD_SHIFT), false},
        {keyCode(KeyCode::Enter, MOD_ALT), false},
        {keyCode(KeyCode::Unknown), false},
        {'x', false},
        {'Q', false},
        {-1, false},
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
        std::map<size_t, uint32_t> draw; // flush number -> ms it takes
        std::vector<uint32_t> polls;     // ms from the start to each poll
    } cases[] = {
        {"3 ms every tick", 3, {}, {}, {10, 20, 30, 40, 50}},
        {"7 ms every tick still leaves 3 ms to draw", 7, {}, {}, {10, 20, 30, 40, 50}},
        // Ticks 2 and 3 were due by the time the poll returned: they play at
        // once, and tick 4 is back on the schedule.
        {"25 ms once", 0, {{1, 25}}, {}, {10, 20, 45, 45, 50}},
        // A second's stall (a suspended program) is not caught up: the
        // timeline carries on from where it is.
        {"a second once", 0, {{1, 1000}}, {}, {10, 20, 1030, 1040, 1050}},
        // A tick whose own drawing takes the whole 10 ms, or more, overruns:
        // the next tick starts when it ends, and the 3 ms poll is not caught up.
        {"drawing takes exactly 10 ms", 3, {}, {{1, 10}}, {10, 23, 36, 46, 56}},
        {"drawing takes 11 ms", 3, {}, {{1, 11}}, {10, 24, 37, 47, 57}},
    };
    for (const Case& c : cases) {
        io = FakeIo{};
        io.everyPollCost = c.every;
        io.pollCost = c.once;
        io.flushCost = c.draw;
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

// Movies whose screens depend on more than the cue of the moment, each
// played from a start view of its own.
struct SeekCase {
    const char* name;
    uint32_t width = SCREEN_COLS, height = SCREEN_ROWS;
    std::vector<Cue> cues;
    bool bordered = false; // start from a frame view with a "+" border
};

std::vector<SeekCase> seekCases() {
    return {
        {"overlapping, the later listed on top",
         SCREEN_COLS,
         SCREEN_ROWS,
         {cue(0, 0, 20), cue(1, 5, 10), cue(2, 8, 15), cue(1, 0, 3)}},
        {"transparent blanks over what is beneath",
         SCREEN_COLS,
         SCREEN_ROWS,
         {cue(0, 0, 6), cue(3, 3, 12, CUE_SKIP_BLANKS), cue(1, 10, 14), cue(4, 12, 18, CUE_SKIP_BLANKS)}},
        {"blanks over the start view",
         SCREEN_COLS,
         SCREEN_ROWS,
         {cue(4, 2, 5, CUE_SKIP_BLANKS), cue(3, 4, 9, CUE_SKIP_BLANKS)}},
        {"cues ending before others start",
         SCREEN_COLS,
         SCREEN_ROWS,
         {cue(0, 0, 4), cue(1, 9, 12), cue(2, 20, 22), cue(4, 15, 16, CUE_SKIP_BLANKS)}},
        {"frame -1 and frames outside the store",
         SCREEN_COLS,
         SCREEN_ROWS,
         {cue(-1, 0, 30), cue(1, 5, 9), cue(1000, 2, 20), cue(2, 12, 11), cue(2, -6, 2)}},
        // Each drawn for one tick only, where a jump or a span of ticks
        // played above 1x starts: tick 0, and 4 (a span from 4 in the test).
        {"cues of one tick where a painted span starts",
         SCREEN_COLS,
         SCREEN_ROWS,
         {cue(0, 0, 0), cue(4, 4, 4, CUE_SKIP_BLANKS), cue(3, 9, 12, CUE_SKIP_BLANKS)}},
        {"a small movie over its bordered view",
         40,
         10,
         {cue(4, 0, 6, CUE_SKIP_BLANKS), cue(1, 4, 8), cue(3, 7, 16, CUE_SKIP_BLANKS)},
         true},
    };
}

class PlaybackJumpTest : public PlaybackTest {
  protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        // Frame 3: blank but for a few cells; frame 4: a checkerboard of
        // solid cells, spaces and zero cells.
        fill(m->frames[3], {' ', 1, 1, 0});
        m->frames[3].at(0, 0) = {'*', 2, 3, 1};
        m->frames[3].at(9, 39) = {'#', 4, 5, 0};
        m->frames[3].at(24, 79) = {'%', 6, 7, 1};
        for (int col = 0; col < SCREEN_COLS; ++col)
            for (int row = 0; row < SCREEN_ROWS; ++row)
                m->frames[4].at(row, col) = (row + col) % 2 ? Cell{uint8_t('a' + row % 26), 3, 0, 0}
                                                            : Cell{uint8_t(col % 3 ? ' ' : 0), 5, 5, 1};
    }
    // Loads `c` and puts its start view in the buffer.
    Frame prepare(const SeekCase& c) {
        m->width = c.width;
        m->height = c.height;
        m->cues = c.cues;
        fill(screenCells, MARK);
        if (c.bordered) {
            for (int row = 0; row <= int(c.height); ++row) screenCells.at(row, int(c.width)) = {'+', 0, 0, 1};
            for (int col = 0; col <= int(c.width); ++col) screenCells.at(int(c.height), col) = {'+', 0, 0, 1};
            screenCells.at(0, 5) = {'F', 7, 0, 1}; // a status line letter the movie covers
        }
        return screenCells;
    }
    // The screen after every tick of playback without a break.
    std::vector<Frame> uninterrupted(const SeekCase& c) {
        Frame start = prepare(c);
        io = FakeIo{};
        play();
        screenCells = start;
        return io.polled;
    }
};

TEST_F(PlaybackJumpTest, AJumpShowsTheScreenOfPlaybackWithoutABreak) {
    for (const SeekCase& c : seekCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Frame> want = uninterrupted(c);
        Frame start = screenCells;
        int64_t ticks = int64_t(want.size());
        TimelinePainter painter(m->frames, MAX_FRAMES, m->width, m->height, m->cues);
        for (int64_t t = 0; t < ticks; ++t) {
            SCOPED_TRACE(testing::Message() << "tick " << t);
            Frame got = start;
            painter.paint(got, 0, t);
            ASSERT_TRUE(sameCells(got, want[size_t(t)]));
            // From any tick to a later one, as playing faster than 1x does.
            for (int64_t from = 1; from <= t; from += 3) {
                got = want[size_t(from - 1)];
                painter.paint(got, from, t);
                ASSERT_TRUE(sameCells(got, want[size_t(t)])) << "from " << from;
            }
            // Starting there, every later tick shows what it always does.
            prepare(c);
            io = FakeIo{};
            play({1, t, false});
            ASSERT_EQ(io.polled.size(), size_t(ticks - t));
            for (size_t k = 0; k < io.polled.size(); ++k)
                ASSERT_TRUE(sameCells(io.polled[k], want[size_t(t) + k])) << "tick " << t + int64_t(k);
        }
        // Jumps by key, paused and playing: Home, a digit, Right and Left
        // all land on the screen of the tick they go to.
        const std::map<size_t, int> keyRuns[] = {
            {{2, 'p'},
             {3, '5'},
             {4, KEY_CODE_HOME},
             {5, '9'},
             {6, KEY_CODE_LEFT},
             {7, KEY_CODE_RIGHT},
             {8, 'p'}},
            {{3, '7'}, {4, KEY_CODE_HOME}, {6, '3'}},
        };
        for (const auto& keys : keyRuns) {
            prepare(c);
            io = FakeIo{};
            io.keys = keys;
            play();
            ASSERT_EQ(io.polled.size(), io.polledStates.size());
            for (size_t k = 0; k < io.polled.size(); ++k)
                ASSERT_TRUE(sameCells(io.polled[k], want[size_t(io.polledStates[k].tick)]))
                    << "poll " << k << " at tick " << io.polledStates[k].tick;
        }
    }
}

TEST_F(PlaybackJumpTest, KeysMoveThroughTheTimeline) {
    // Ticks 0-2000 (2001 in all); keys while paused.
    m->cues = {cue(0, 0, 1999)};
    io.keys = {{0, 'p'},           {1, '5'}, {2, KEY_CODE_RIGHT}, {3, KEY_CODE_LEFT}, {4, KEY_CODE_HOME},
               {5, KEY_CODE_LEFT}, {6, '9'}, {7, KEY_CODE_RIGHT}, {8, '0'},           {9, 'q'}};
    play();
    std::vector<int64_t> ticks;
    for (size_t k = 1; k < io.polledStates.size(); ++k) ticks.push_back(io.polledStates[k].tick);
    // "q" then skips to the last cue tick as ever, and the closing tick ends it.
    EXPECT_EQ(ticks, (std::vector<int64_t>{0, 1000, 1500, 1000, 0, 0, 1800, 2000, 0, 1999, 2000}));
}

TEST_F(PlaybackJumpTest, PeriodAndCommaStepToTheNextAndPreviousChangeOfScreenWhilePaused) {
    struct Case {
        const char* name;
        std::vector<Cue> cues;
        std::map<size_t, int> keys;
        std::vector<int64_t> ticks; // the tick shown before each poll but the first
    };
    const Case cases[] = {
        // The screen changes at 0, 20 and 30: ticks 10-15 redraw frame 0, and
        // nothing else ends with a change. "." while playing does nothing: tick 1 plays.
        {"changes where cues start",
         {cue(0, 0, 5), cue(0, 10, 15), cue(1, 20, 25), cue(2, 30, 32)},
         {{0, '.'}, {1, 'p'}, {2, '.'}, {3, '.'}, {4, '.'}, {5, ','}, {6, ','}, {7, ','}, {8, '.'}, {9, 'q'}},
         {1, 1, 20, 30, 30, 20, 0, 0, 20, 32, 33}},
        // A transparent cue over one that goes on: the screen changes back
        // the tick after the overlay's end.
        {"a change where an overlay ends",
         {cue(0, 0, 20), cue(3, 5, 9, CUE_SKIP_BLANKS)},
         {{0, 'p'}, {1, '.'}, {2, '.'}, {3, '.'}, {4, ','}, {5, ','}, {6, 'q'}},
         {0, 5, 10, 10, 5, 0, 20, 21}},
    };
    for (const Case& c : cases) {
        io = FakeIo{};
        fill(screenCells, MARK);
        m->cues = c.cues;
        io.keys = c.keys;
        play();
        std::vector<int64_t> ticks;
        for (size_t k = 1; k < io.polledStates.size(); ++k) ticks.push_back(io.polledStates[k].tick);
        EXPECT_EQ(ticks, c.ticks) << c.name;
    }
}

TEST_F(PlaybackJumpTest, DigitsJumpToTenthsOfTheTicksPlayed) {
    struct Case {
        int32_t lastCueTick; // ticks 0 to one past it are played
        int key;
        int64_t tick;
    } cases[] = {
        {8, '5', 5}, {8, '9', 9}, {13, '5', 7}, {13, '9', 13}, {1999, '5', 1000}, {1999, '0', 0},
    };
    for (const Case& c : cases) {
        io = FakeIo{};
        m->cues = {cue(0, 0, c.lastCueTick)};
        io.keys = {{0, 'p'}, {1, c.key}, {2, 'q'}};
        play();
        ASSERT_GE(io.polledStates.size(), 3u);
        EXPECT_EQ(io.polledStates[2].tick, c.tick) << c.lastCueTick + 2 << " ticks, key " << char(c.key);
    }
}

TEST_F(PlaybackTest, PauseHoldsTheTickWhileTimePasses) {
    m->cues = {cue(0, 0, 99)};
    io.keys = {{3, 'p'}, {30, 'p'}};
    play();
    // Ticks 0-3 play, 27 polls 10 ms apart find the playback paused on tick
    // 3, then ticks 4-100 play on from the resume.
    ASSERT_EQ(ticks(), 4u + 27u + 97u);
    for (size_t k = 4; k <= 30; ++k) {
        EXPECT_EQ(io.polledStates[k].tick, 3) << k;
        EXPECT_TRUE(io.polledStates[k].paused) << k;
        EXPECT_EQ(io.pollTimes[k], START_MS + 40 + 10 * (k - 3)) << k;
    }
    EXPECT_EQ(io.flushTicks.size(), 100u); // no flush while paused
    EXPECT_EQ(io.pollTimes.back(), START_MS + 1010 + 270);
    EXPECT_FALSE(io.polledStates.back().paused);
}

TEST_F(PlaybackTest, SpeedChangesHowFastTicksAdvance) {
    struct Case {
        double speed;
        std::map<size_t, int> keys;
        uint32_t endMs;    // when playback returns
        double shownAtEnd; // the speed in the last state
    } cases[] = {
        {1, {}, 1010, 1},
        {2, {}, 510, 2}, // every 10 ms, the screen of the tick then due
        {16, {}, 80, 16},
        {0.5, {}, 2020, 0.5},
        {0.125, {}, 8080, 0.125},
        // 1x for ticks 0-9, then 2x from the 10th poll: the 90 ticks left in 450 ms.
        {1, {{9, '+'}}, 100 + 460, 2},
        {1, {{0, '+'}, {1, '+'}, {2, '+'}, {3, '+'}, {4, '+'}, {5, '+'}}, 0, 16},
        {1, {{0, '-'}, {1, '-'}, {2, '-'}, {3, '-'}, {4, '-'}, {5, '='}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.keys.size() << " keys");
        io = FakeIo{};
        io.keys = c.keys;
        m->cues = {cue(0, 0, 99)};
        play({c.speed, 0, false});
        if (c.endMs) EXPECT_EQ(io.pollTimes.back() - START_MS, c.endMs);
        EXPECT_EQ(io.states.back().speed, c.shownAtEnd);
        EXPECT_EQ(io.states.back().tick, 100);
        // Ticks only go forward, however many a step skips.
        for (size_t k = 1; k < io.polledStates.size(); ++k)
            EXPECT_GE(io.polledStates[k].tick, io.polledStates[k - 1].tick);
    }
}

TEST_F(PlaybackTest, LoopStartsAgainFromTheStartViewUntilEscOrQ) {
    fill(m->frames[3], {0, 0, 0, 0});
    m->frames[3].at(2, 2) = {'*', 2, 3, 1};
    m->cues = {cue(3, 1, 2, CUE_SKIP_BLANKS)};
    for (int quit : {27, int('q')}) {
        io = FakeIo{};
        fill(screenCells, MARK);
        // Space skips to the end of a pass; the loop goes on.
        io.keys = {{0, ' '}, {9, quit}};
        play({1, 0, true});
        std::vector<int64_t> ticks;
        for (const PlaybackState& s : io.polledStates) ticks.push_back(s.tick);
        EXPECT_EQ(ticks, (std::vector<int64_t>{0, 2, 3, 0, 1, 2, 3, 0, 1, 2}));
        // Tick 0 of each pass shows the start view again.
        EXPECT_TRUE(sameCells(io.polled[3], filled(MARK)));
        EXPECT_FALSE(sameCells(io.polled[2], filled(MARK)));
    }
}

// Random timelines of overlapping cues, blanks skipped or not, frames outside
// the store, small visible areas, jumps and loops, ticks drawn one by one or
// waited through where no one sees them: at every key poll the
// buffer holds what painting the timeline from its start up to the tick shown
// gives, however the playback found the cues of each tick and whether it drew
// them again.
TEST(PlaybackTimeline, EveryTickShowsTheTimelinePaintedUpToIt) {
    std::mt19937 random(11);
    auto any = [&](int n) { return int(random() % unsigned(n)); };
    const int keys[] = {KEY_CODE_HOME, KEY_CODE_LEFT, KEY_CODE_RIGHT, '0', '4', '9'};
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        auto m = std::make_unique<Movie>();
        m->frameCount = 4;
        for (int f = 0; f < 4; ++f)
            for (int i = 0; i < 200; ++i)
                m->frames[f].at(any(SCREEN_ROWS), any(SCREEN_COLS)) = {uint8_t(any(3) ? 'a' + f : ' '),
                                                                       uint8_t(f), uint8_t(any(8)), 0};
        m->width = uint32_t(any(3) ? SCREEN_COLS : 1 + any(SCREEN_COLS));
        m->height = uint32_t(any(3) ? SCREEN_ROWS : 1 + any(SCREEN_ROWS));
        for (int i = 0, n = 1 + any(8); i < n; ++i) {
            int32_t start = any(40) - 2;
            m->cues.push_back(cue(int16_t(any(6) - 1), start, start + any(15), any(2) ? CUE_SKIP_BLANKS : 0));
        }
        FakeIo io;
        io.quiet = any(2);
        for (int i = 0, n = any(4); i < n; ++i) io.keys[size_t(5 + any(60))] = keys[any(6)];
        for (int i = 0, n = any(3); i < n; ++i) io.keysAt[uint32_t(START_MS + any(600))] = keys[any(6)];
        bool loop = any(2);
        if (loop) io.keys[90] = 27;
        setClip(0, SCREEN_COLS - 1, 0, SCREEN_ROWS - 1);
        fill(screenCells, MARK);
        const Frame start = screenCells;
        m->play(io, {1, 0, loop});
        TimelinePainter painter(m->frames, MAX_FRAMES, m->width, m->height, m->cues);
        ASSERT_EQ(io.polled.size(), io.polledStates.size());
        for (size_t i = 0; i < io.polled.size(); ++i) {
            Frame want = start;
            painter.paint(want, 0, io.polledStates[i].tick);
            ASSERT_TRUE(sameCells(io.polled[i], want))
                << "poll " << i << ", tick " << io.polledStates[i].tick;
        }
    }
}

// Where no one sees the ticks pass, playback waits through the ticks that
// change nothing, drawing only where the cues change; a key typed meanwhile
// is read at the end of the tick then due, and acts there.
TEST_F(PlaybackTest, QuietTicksAreWaitedThroughUntilTheNextChangeOrAKey) {
    m->cues = {cue(0, 0, 99), cue(1, 100, 199)};
    io.quiet = true;
    play();
    EXPECT_EQ(io.pollTimes, (std::vector<uint32_t>{START_MS + 1000, START_MS + 2000, START_MS + 2010}));
    ASSERT_EQ(io.polled.size(), 3u);
    EXPECT_TRUE(sameCells(io.polled[0], m->frames[0]));
    EXPECT_TRUE(sameCells(io.polled[1], m->frames[1]));
    EXPECT_EQ(io.polledStates[0].tick, 99);
    EXPECT_EQ(io.polledStates[1].tick, 199);
    EXPECT_EQ(io.polledStates[2].tick, 200);

    io = FakeIo{};
    io.quiet = true;
    io.keysAt = {{START_MS + 555, 'p'}, {START_MS + 800, 'q'}};
    fill(screenCells, MARK);
    play();
    ASSERT_GE(io.pollTimes.size(), 1u);
    EXPECT_EQ(io.pollTimes[0], START_MS + 560) << "the key is read at the end of tick 55";
    auto paused =
        std::find_if(io.states.begin(), io.states.end(), [](const PlaybackState& st) { return st.paused; });
    ASSERT_NE(paused, io.states.end());
    EXPECT_EQ(paused->tick, 55);
    EXPECT_TRUE(sameCells(io.polled[0], m->frames[0]));
}

} // namespace
