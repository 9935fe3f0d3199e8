// The "?" panel: every key of the viewer and of playback, from one table.
#pragma once
#include <string>
#include <vector>

// Where a key acts.
enum class KeyMode { Viewing, Playing };

// One row of the key table: the keys as the panel names them (CP437) and
// what they do.
struct KeyHelp {
    KeyMode mode;
    const char* keys;
    const char* action;
};

// Every key, viewing first, then playing.
const std::vector<KeyHelp>& keyTable();

// The panel's lines (CP437): the keys of viewing, then those of playing,
// under a heading each, in drawInfoPanel's box.
std::vector<std::string> helpPanelLines();
