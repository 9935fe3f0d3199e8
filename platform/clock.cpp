#include "platform/clock.h"

#include <algorithm>
#include <ctime>

namespace {

class SystemClock final : public Clock {
  public:
    uint32_t now() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
        return uint32_t(ms);
    }
    // Sleeps until the counter has advanced by `ms`, i.e. to a millisecond
    // boundary rather than for `ms` from now: a relative sleep overshoots by
    // the timer slack and, when that crosses the next boundary, the waits
    // built on the counter lose a whole millisecond (playback ran 1-2% slow).
    void sleep(uint32_t ms) override {
        if (ms == 0) return;
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t ns = uint64_t(ts.tv_nsec) / 1000000u * 1000000u + uint64_t(ms) * 1000000u;
        timespec until{ts.tv_sec + time_t(ns / 1000000000u), long(ns % 1000000000u)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
};

} // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

void pauseSince(Clock& clock, uint32_t t0, uint32_t ms) {
    for (;;) {
        uint32_t t = clock.now();
        if (t < t0 || t - t0 >= ms) return;
        clock.sleep(std::min<uint32_t>(1, ms - (t - t0)));
    }
}

void waitSince(Clock& clock, uint32_t start, uint32_t ms) {
    for (;;) {
        uint32_t elapsed = clock.now() - start;
        if (elapsed >= ms) return;
        clock.sleep(std::min<uint32_t>(1, ms - elapsed));
    }
}
