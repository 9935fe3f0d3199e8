// Monotonic millisecond clock and the two waits built on it.
#pragma once
#include <cstdint>

// A source of time: a wrapping 32-bit millisecond count and a way to idle.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic clock, wrapping at 2^32.
    virtual uint32_t now() = 0;
    // Idles for at most `ms` milliseconds (may return early, e.g. on a signal).
    virtual void sleep(uint32_t ms) = 0;
};

// The process's monotonic clock (CLOCK_MONOTONIC); sleeps end on millisecond boundaries.
Clock& systemClock();

// Viewer pause: waits until `ms` have passed since `t0`; stops at once if the
// counter reads below `t0` (it wrapped). Sleeps in slices of at most 1 ms.
void pauseSince(Clock& clock, uint32_t t0, uint32_t ms);

// Playback tick wait: waits until the unsigned difference now - `start`
// reaches `ms`, so a wrap never prolongs it. Sleeps in slices of at most 1 ms.
void waitSince(Clock& clock, uint32_t start, uint32_t ms);
