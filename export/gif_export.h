// The playback of a movie as an animated GIF, written as it is made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "export/byte_sink.h"
#include "movie/reader.h"

// The longest delay one GIF frame holds, in hundredths of a second (ticks).
inline constexpr int64_t GIF_MAX_DELAY = 65535;

struct GifOptions {
    // Frames shorter than this many ticks give their time to the next
    // picture; 1 keeps every frame. The last frame keeps its own length.
    int minDelay = 1;
};

// Writes the whole playback of `movie` to `sink` as a GIF that loops
// forever: one frame per run of ticks with the same picture, delayed by the
// run's count of ticks, so the delays add up to the ticks played. A run
// longer than GIF_MAX_DELAY continues in frames that change no pixel. Each
// frame stores only the rectangle that changed. On failure sets `why`.
bool exportGif(const MovieData& movie, const GifOptions& options, const ByteSink& sink, std::string& why);
