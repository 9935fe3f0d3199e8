// The timeline off-screen: how long it plays and how ticks read as seconds.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "movie/timeline.h"

namespace {

// Each case sets only the cues of a fresh MovieData, so ticksPlayed sees nothing else; cue frame
// and start values that are never drawn still count. The INT_MAX case expects a result one past
// the int range, so the count must be worked out in 64 bits.
TEST(TimelineTest, TicksPlayedRunsToOneTickAfterTheLatestEnd) {
    struct Case {
        const char* name;
        std::vector<Cue> cues;
        int64_t ticks;
    } cases[] = {
        {"no cues", {}, 1},
        {"one cue to 2", {{0, 0, 2}}, 4},
        {"never drawn, still counted", {{0, 5, 3}}, 5},
        {"no frame, still counted", {{-1, 0, 10}, {0, 0, 2}}, 12},
        {"only negative ends", {{0, -9, -1}}, 1},
        {"ends at the largest tick", {{0, 0, INT_MAX}}, int64_t(INT_MAX) + 1},
    };
    for (const Case& c : cases) {
        MovieData m;
        m.cues = c.cues;
        // The case name goes with any failure, to show which row broke.
        EXPECT_EQ(ticksPlayed(m), c.ticks) << c.name;
    }
}

TEST(TimelineTest, TickSecondsIsExact) {
    EXPECT_EQ(tickSeconds(0), "0.00");
    EXPECT_EQ(tickSeconds(5), "0.05");
    // 150 ticks read as "1.50", so a tick is a hundredth of a second, always shown with two
    // decimals.
    EXPECT_EQ(tickSeconds(150), "1.50");
    // 2147483648 ticks / 100 = 21474836.48; no precision is lost past the int range.
    EXPECT_EQ(tickSeconds(int64_t(INT_MAX) + 1), "21474836.48");
    // A negative count keeps its sign and its leading zero.
    EXPECT_EQ(tickSeconds(-3), "-0.03");
}

} // namespace
