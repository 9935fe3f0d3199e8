// The two pauses over a fake clock: their length, their wrap rules, and that
// each blocks until its deadline in one sleep instead of polling.
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "platform/clock.h"

namespace {

// A clock that moves only when slept on (or by `tickPerRead` on each read),
// and records the deadline of every sleep it was asked for.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(uint32_t start, uint32_t tickPerRead = 0, bool interrupted = false)
        : t(start), tickPerRead(tickPerRead), interrupted(interrupted) {}
    uint32_t now() override {
        uint32_t r = t;
        t += tickPerRead;
        return r;
    }
    void sleepUntil(uint32_t deadline) override {
        deadlines.push_back(deadline);
        // When `interrupted`, every other sleep returns at once, as when a
        // signal cuts it short.
        bool cut = interrupted && deadlines.size() % 2 == 1;
        if (!cut && deadline - t <= uint32_t(INT32_MAX)) t = deadline;
        if (deadlines.size() > 1000) FAIL() << "wait never ended";
    }
    uint32_t t;
    uint32_t tickPerRead;
    bool interrupted;
    std::vector<uint32_t> deadlines;
};

enum class Wait { Pause, Tick };

struct WaitCase {
    const char* name;
    Wait wait;
    uint32_t start; // the clock when the wait begins
    uint32_t since; // t0 / start argument
    uint32_t ms;
    uint32_t endsAt; // the clock when the wait has returned
};

TEST(Waits, KeepTheirLengthAndTheirWrapRulesSleepingStraightToTheDeadline) {
    const WaitCase cases[] = {
        {"pause 100", Wait::Pause, 1000, 1000, 100, 1100},
        {"pause already partly over", Wait::Pause, 1060, 1000, 100, 1100},
        {"pause already over", Wait::Pause, 1200, 1000, 100, 1200},
        {"pause of 0", Wait::Pause, 50, 50, 0, 50},
        {"pause stops when the counter wraps", Wait::Pause, 0xFFFFFFF0u, 0xFFFFFFF0u, 100, 0},
        {"pause started after a wrap stops at once", Wait::Pause, 5, 0xFFFFFFF0u, 100, 5},
        {"tick 10", Wait::Tick, 500, 500, 10, 510},
        {"tick counted from its start", Wait::Tick, 507, 500, 10, 510},
        {"tick already over", Wait::Tick, 530, 500, 10, 530},
        {"tick across the wrap keeps its length", Wait::Tick, 0xFFFFFFFBu, 0xFFFFFFFBu, 10, 5},
        {"tick started before the wrap", Wait::Tick, 2, 0xFFFFFFFEu, 10, 8},
    };
    for (bool interrupted : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (interrupted ? ", sleeps cut short" : ""));
            FakeClock clock(c.start, 0, interrupted);
            if (c.wait == Wait::Pause)
                pauseSince(clock, c.since, c.ms);
            else
                waitSince(clock, c.since, c.ms);
            EXPECT_EQ(clock.t, c.endsAt);
            // Every sleep aims at the end of the wait itself; an uninterrupted
            // wait needs one sleep at most.
            for (auto d : clock.deadlines) EXPECT_EQ(d, c.endsAt);
            EXPECT_LE(clock.deadlines.size(), interrupted ? 2u : 1u);
        }
}

TEST(Waits, TimePassingWhileAwakeShortensTheSleepNotTheDeadline) {
    // The clock also moves by 3 ms on each read, as when other work runs.
    for (Wait w : {Wait::Pause, Wait::Tick}) {
        FakeClock clock(100, 3);
        if (w == Wait::Pause)
            pauseSince(clock, 100, 7);
        else
            waitSince(clock, 100, 7);
        EXPECT_EQ(clock.deadlines, std::vector<uint32_t>{107});
        EXPECT_GE(clock.t - 100, 7u) << "returned early";
    }
}

TEST(SystemClock, CountsMonotonicMillisecondsWrappedTo32Bits) {
    auto monotonicMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
    };
    uint32_t before = monotonicMs();
    uint32_t now = systemClock().now();
    uint32_t after = monotonicMs();
    EXPECT_LE(now - before, after - before);
}

TEST(SystemClock, SleepsUntilTheCounterReachesTheDeadlineAndNotForAPastOne) {
    Clock& clock = systemClock();
    uint32_t deadline = clock.now() + 20;
    clock.sleepUntil(deadline);
    EXPECT_LE(int32_t(deadline - clock.now()), 0) << "woke before the deadline";
    // A deadline behind the counter is no wait at all (not a wait of 2^32 ms).
    uint32_t before = clock.now();
    clock.sleepUntil(before - 5);
    EXPECT_LT(clock.now() - before, 1000u);
}

} // namespace
