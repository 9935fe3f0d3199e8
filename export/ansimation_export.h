// cmvtool export --ansimation: a movie's whole playback as one ANSI
// animation timed for a baud rate, as the scene made them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "export/byte_sink.h"
#include "movie/reader.h"

inline constexpr int64_t DEFAULT_ANSIMATION_BAUD = 28800;
// The most bytes an animation may take, padding and all.
inline constexpr int64_t MAX_ANSIMATION_BYTES = int64_t(1) << 30;

struct AnsimationOptions {
    int64_t baud = DEFAULT_ANSIMATION_BAUD;
    std::string date; // SAUCE's date, CCYYMMDD
};

// Writes `movie`'s playback to `sink`: a reset, a clear and autowrap off
// (CSI =7l, so the bottom right cell never scrolls the screen), then each
// change of screen as cursor moves and the cells that change (the first one
// from the cleared screen), then a SAUCE record for 80 x 25 character art.
// Bytes take 10 bits each at `baud`: a change's bytes end by its tick, padded
// before with carriage returns (which draw nothing: every change starts with
// a cursor move), and the end is padded to the last tick played. A change
// that cannot end by its tick is written at once and shows late; one warning
// names those ticks. Cells whose looks agree (blank glyphs on one background)
// are not redrawn. False with `why` when the bytes would pass
// MAX_ANSIMATION_BYTES.
bool exportAnsimation(const MovieData& movie, const AnsimationOptions& options, const ByteSink& sink,
                      std::vector<std::string>& warnings, std::string& why);

// Whether `a` and `b` look alike on screen: one background and either the
// same glyph in the same colours, or both blank (glyphs 0, 32 and 255).
bool cellsLookAlike(const Cell& a, const Cell& b);
