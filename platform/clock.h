// Monotonic millisecond clock and the two waits built on it.
#pragma once
#include <cstdint>

// A source of time: a wrapping 32-bit millisecond count and a way to idle.
class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds on a monotonic clock, wrapping at 2^32.
    virtual uint32_t now() = 0;
    // Idles until the counter reads `deadline`, taken as less than 2^31 ms
    // ahead (a deadline behind the counter returns at once). May return
    // early, e.g. on a signal.
    virtual void sleepUntil(uint32_t deadline) = 0;
};

// The process's monotonic clock (CLOCK_MONOTONIC); sleeps end on the
// millisecond boundary at which the counter reaches the deadline.
Clock& systemClock();

// Viewer pause: waits until `ms` have passed since `t0`; stops at once if the
// counter reads below `t0`, and when it wraps during the wait. Blocks until
// that deadline rather than polling.
void pauseSince(Clock& clock, uint32_t t0, uint32_t ms);

// Playback tick wait: waits until the unsigned difference now - `start`
// reaches `ms`, so a wrap never prolongs it. Blocks until that deadline.
void waitSince(Clock& clock, uint32_t start, uint32_t ms);
