// The viewer's lines outside the 80 x 25 screen: playback's progress line and
// the open file list's line. Each is shown on a spare terminal row below the
// screen while it is set, the progress line first.
#pragma once
#include <optional>

#include "screen/layout.h"

// Sets or clears (nullopt) the progress line.
void setProgressLine(std::optional<SideLine> line);
// Sets or clears (nullopt) the file line.
void setFileLine(std::optional<SideLine> line);
