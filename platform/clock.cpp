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
    void sleep(uint32_t ms) override {
        timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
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
