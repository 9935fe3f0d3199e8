// cmvtool export's picture formats: one screen as a PNG, the playback as a GIF.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "export/gif_export.h"
#include "movie/reader.h"

// Which screen a PNG shows: a frame of the file, or playback at a tick.
struct PngChoice {
    bool byTick = false;
    int64_t number = 0; // the frame (0-based) or the tick
};

// `text` as a whole decimal number from `lo` to `hi`; false if it is not one.
bool parseNumberIn(const std::string& text, int64_t lo, int64_t hi, int64_t& value);

// Puts in `screen` the screen `choice` picks from `movie` (read from
// `input`): frame N as stored, or playback's screen at the end of tick T.
// Reports a frame or tick outside the movie to `err`; returns the exit status.
int chooseScreen(const MovieData& movie, const std::string& input, const PngChoice& choice, Frame& screen,
                 std::ostream& err);

// Draws the screen `choice` picks from `movie` (read from `input`) and writes
// it as a PNG to `output` ('-' for `out`). Reports failures to `err`;
// returns the exit status.
int writePngExport(const MovieData& movie, const std::string& input, const PngChoice& choice,
                   const std::string& output, std::ostream& out, std::ostream& err);

// Writes `movie`'s playback as a GIF to `output` ('-' for `out`) frame by
// frame, through a temporary file renamed into place once complete. Reports
// failures to `err`; returns the exit status.
int writeGifExport(const MovieData& movie, const GifOptions& options, const std::string& output,
                   std::ostream& out, std::ostream& err);
