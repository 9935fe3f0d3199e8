// Movies from ANSI art files: one frame per file, a scroll through art taller
// than the screen, or the screen as the file's bytes arrive over a serial line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/ansi.h"
#include "movie/reader.h"

// How `--scroll` moves through tall art when no speed is given.
inline constexpr double DEFAULT_SCROLL_ROWS_PER_SECOND = 10;
inline constexpr double MIN_SCROLL_ROWS_PER_SECOND = 0.1, MAX_SCROLL_ROWS_PER_SECOND = 1000;
inline constexpr int64_t MIN_BAUD = 1, MAX_BAUD = 100000000;
// Past this many ticks with a change of screen, --baud first samples the
// screen every few ticks, so that time and memory stay bounded.
inline constexpr int64_t MAX_BAUD_CHANGE_TICKS = 1 << 18;

// One .ans file: the name it was given by (for warnings) and its bytes.
struct ArtFile {
    std::string name;
    std::string bytes;
};

// How the files become a movie.
struct ArtMovieOptions {
    enum class Show { Frames, Scroll, Baud } show = Show::Frames;
    std::optional<WrapRule> wrap; // unset: each file's own signs choose
    int32_t hold = 100;           // ticks a frame shows; a scroll's or animation's end holds as long
    double rowsPerSecond = DEFAULT_SCROLL_ROWS_PER_SECOND;
    int64_t baud = 0;
    int64_t maxChangeTicks = MAX_BAUD_CHANGE_TICKS;
};

// Builds `out` (80 x 25) from `files`, in order:
// - Frames: each file's top 25 rows, `hold` ticks each.
// - Scroll: each file's picture scrolled through at `rowsPerSecond` (frame k
//   shows rows k to k+24), holding `hold` ticks at its top and at its bottom;
//   when the rows would need more than 1000 frames, each frame steps the
//   fewest rows that fit.
// - Baud: the 80 x 25 screen as each file's bytes arrive at `baud` bits per
//   second (10 bits a byte), a frame and a cue per change, each file starting
//   on a blank screen and its final screen holding `hold` ticks; sampled every
//   k ticks (the smallest k that fits) when more than 1000 screens differ.
//   Past `maxChangeTicks` ticks with a change, the screen is first sampled at
//   every u-th tick (u as small as keeps them under that), and k is a multiple of u.
// Appends to `warnings` lines such as "A.ans: the art is 711 rows tall; ...".
// Returns false with `error` set when the movie would last past the format's
// last tick.
bool buildArtMovie(const std::vector<ArtFile>& files, const ArtMovieOptions& options, MovieData& out,
                   std::vector<std::string>& warnings, std::string& error);
