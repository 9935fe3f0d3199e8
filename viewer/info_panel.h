// The "i" panel: what the file shown is, drawn over the view.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "viewer/playlist.h"

class Movie;

// The panel's lines, CP437: the file's name (shortened in its middle when
// long), kind and size (when a file is open); its frame and cue counts and
// duration; a recording's terminal size; the title, author, group, date,
// comment and command that string table 1 carries; for a movie file, both
// string tables; and every warning of the file in full, wrapped.
std::vector<std::string> infoPanelLines(const std::optional<OpenedFile>& file, const Movie& movie);

// Draws `lines` in a box over the view from row 1, as many as fit in the
// screen (the last then ends in "..."), each cut to the box's width.
void drawInfoPanel(const std::vector<std::string>& lines);
