// Writes movies in the file format that reader.h parses.
#pragma once
#include <string>

#include "movie/reader.h"

// The file bytes for `data`: its frameCount field as given, then every frame
// in `data.frames`, the cues and both string tables.
std::string serializeMovie(const MovieData& data);
