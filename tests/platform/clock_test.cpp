// The two pauses over a fake clock: their length, their wrap rules, and that
// they idle in slices of at most 1 ms that never overshoot the time left.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "platform/clock.h"

namespace {

// A clock that moves only when slept on (or by `tickPerRead` on each read),
// and records every sleep it was asked for.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(uint32_t start, uint32_t tickPerRead = 0) : t(start), tickPerRead(tickPerRead) {}
    uint32_t now() override {
        uint32_t r = t;
        t += tickPerRead;
        return r;
    }
    void sleep(uint32_t ms) override {
        sleeps.push_back(ms);
        // Every other sleep returns early, as when a signal cuts it short.
        if (sleeps.size() % 2 == 0) t += ms;
        if (sleeps.size() > 100000) FAIL() << "wait never ended";
    }
    uint32_t sleptTotal() const {
        uint32_t sum = 0;
        for (auto s : sleeps) sum += s;
        return sum;
    }
    uint32_t t;
    uint32_t tickPerRead;
    std::vector<uint32_t> sleeps;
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

TEST(Waits, KeepTheirLengthAndTheirWrapRules) {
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
    for (const auto& c : cases) {
        FakeClock clock(c.start);
        if (c.wait == Wait::Pause)
            pauseSince(clock, c.since, c.ms);
        else
            waitSince(clock, c.since, c.ms);
        EXPECT_EQ(clock.t, c.endsAt) << c.name;
        for (auto s : clock.sleeps) EXPECT_EQ(s, 1u) << c.name << ": sleeps must be 1 ms slices";
    }
}

TEST(Waits, NeverSleepLongerThanTheTimeLeft) {
    // The clock also moves by 1 ms on each read, as when other work runs; a
    // sleep asked for then must not reach past the end of the wait.
    for (Wait w : {Wait::Pause, Wait::Tick}) {
        FakeClock clock(100, 1);
        if (w == Wait::Pause)
            pauseSince(clock, 100, 7);
        else
            waitSince(clock, 100, 7);
        EXPECT_LE(clock.sleptTotal(), 7u);
        EXPECT_TRUE(std::all_of(clock.sleeps.begin(), clock.sleeps.end(), [](uint32_t s) { return s == 1; }));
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

} // namespace
