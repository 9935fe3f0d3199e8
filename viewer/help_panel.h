// The "?" panel: every key of the frame view and of playback, drawn from
// their key tables.
#pragma once
#include <string>
#include <vector>

// The panel's lines (CP437): the keys of viewing, then those of playing,
// under a heading each, in drawInfoPanel's box.
std::vector<std::string> helpPanelLines();
