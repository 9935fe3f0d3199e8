#include "platform/clock.h"

#include <climits>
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
    // Sleeps to the exact millisecond boundary at which the counter reads
    // `deadline`: an absolute wake-up time, so the timer slack of one sleep
    // never adds to the next wait, and a late wake-up is not compounded.
    void sleepUntil(uint32_t deadline) override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        uint64_t nowMs = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
        uint32_t ahead = deadline - uint32_t(nowMs);
        if (ahead == 0 || ahead > uint32_t(INT32_MAX)) return;
        uint64_t untilMs = nowMs + ahead;
        timespec until{time_t(untilMs / 1000u), long(untilMs % 1000u) * 1000000L};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
};

} // namespace

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

void pauseSince(Clock& clock, uint32_t t0, uint32_t ms) {
    // The wait ends at t0 + ms, or when the counter wraps to 0 if that comes first.
    uint32_t deadline = ms > UINT32_MAX - t0 ? 0 : t0 + ms;
    for (;;) {
        uint32_t t = clock.now();
        if (t < t0 || t - t0 >= ms) return;
        clock.sleepUntil(deadline);
    }
}

void waitSince(Clock& clock, uint32_t start, uint32_t ms) {
    while (clock.now() - start < ms) clock.sleepUntil(start + ms);
}
