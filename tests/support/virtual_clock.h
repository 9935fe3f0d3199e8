// Virtual time for tests of code that waits on a Clock.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/clock.h"

// A clock that moves only when slept on (or when a test sets `t`), and
// records the longest single sleep it was asked for.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t start = 0) : t(start) {}
    uint32_t now() override { return t; }
    void sleep(uint32_t ms) override {
        longestSleep = std::max(longestSleep, ms);
        t += ms;
    }
    uint32_t t;
    uint32_t longestSleep = 0;
};
