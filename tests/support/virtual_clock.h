// Virtual time for tests of code that waits on a Clock.
#pragma once
#include <cstdint>

#include "platform/clock.h"

// A clock that moves only when slept on (or when a test sets `t`), and
// counts the sleeps it was asked for.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(uint32_t start = 0) : t(start) {}
    uint32_t now() override { return t; }
    void sleepUntil(uint32_t deadline) override {
        ++sleeps;
        if (deadline - t <= uint32_t(INT32_MAX)) t = deadline;
    }
    uint32_t t;
    uint32_t sleeps = 0;
};
