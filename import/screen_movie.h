// A movie made from a screen that changes over time, as the terminal
// recording and ANSImation importers see it.
#pragma once
#include <cstdint>
#include <functional>

#include "movie/reader.h"

// Receives the whole screen as it stands at the end of `tick`.
using ScreenSink = std::function<void(int64_t tick, const Frame& screen)>;

// Plays a source of screens into `sink`: a call for tick 0 first, then one
// for each tick at which the screen may have changed, ticks never going back;
// several calls for one tick leave the last. It must give the same screens
// every time it runs, since the builder runs it twice.
using ScreenReplay = std::function<void(const ScreenSink& sink)>;

// What building a movie from screens did, for the importer's warnings.
struct ScreenMovieStats {
    int64_t step = 1;    // the movie samples the screen every `step` ticks
    size_t distinct = 0; // distinct screens the source showed
};

// Builds `out`'s frames and cues from `replay`: each distinct screen is one
// frame (a screen seen again reuses its frame), and each run of ticks that
// shows one screen is one cue, from the tick it appears to the tick before the
// next change; the last screen holds to `endTick` inclusive. When that needs
// more than 1000 frames, the screen is sampled at every k-th tick with the
// smallest k that fits, and the final screen is still shown from its own tick.
// Ticks are clamped to the format's 32-bit range. Leaves width and height as
// they are.
ScreenMovieStats buildScreenMovie(const ScreenReplay& replay, int64_t endTick, MovieData& out);
