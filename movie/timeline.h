// The movie's timeline as the viewer plays it, computed without a clock.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "movie/reader.h"

// Ticks a full playback runs: every tick up to and including the first one
// after the latest cue end (just one tick when no cue ends at 0 or later),
// stopping at the largest 32-bit tick.
int64_t ticksPlayed(const MovieData& movie);

// Whether playback draws cue `cue`'s frame at all: a frame inside the store
// and a span that reaches a played tick.
bool cueIsDrawn(const MovieData& movie, const Cue& cue);

// `ticks` as seconds with two decimals ("3.02"), exact for any count.
std::string tickSeconds(int64_t ticks);

// The screen before playback draws anything: spaces, black on black.
Frame clearedScreen();

// Plays `movie` off-screen from a cleared screen, calling `onScreen` with the
// tick and the whole screen at every tick where the set of cues on screen
// changes, in order, up to the last tick played. Consecutive calls may show
// the same screen; ticks between calls repeat the last one. Runs in time
// proportional to the cues, not the ticks.
void sweepScreens(const MovieData& movie,
                  const std::function<void(int64_t tick, const Frame& screen)>& onScreen);

// For each cell, in a Frame's order, the list position of the cue that wrote
// it last; -1 where no cue has written since the cleared screen.
using CellOwners = std::array<std::array<int32_t, SCREEN_ROWS>, SCREEN_COLS>;

// As sweepScreens, also giving the cue that wrote each cell of the screen.
void sweepOwnedScreens(
    const MovieData& movie,
    const std::function<void(int64_t tick, const Frame& screen, const CellOwners& owners)>& onScreen);

// The screen playback shows at the end of tick `tick`, from a cleared screen.
Frame screenAtTick(const MovieData& movie, int64_t tick);

// A decimal number with at most `maxDecimals` digits after its point, as a
// whole number of 10^-maxDecimals in `scaled`; false for anything else or
// above `limit` in those units.
bool parseFixedPoint(const std::string& text, int maxDecimals, int64_t limit, int64_t& scaled);
// A tick as --start takes it: whole ticks ("250") or seconds with up to two
// decimals ("2.5s"), at most the largest 32-bit tick; false for anything else.
bool parseTickText(const std::string& text, int64_t& tick);
