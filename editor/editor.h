// The editor on the terminal: reads keys and mouse reports, lets the
// controller act on them, draws, and carries out what it asks: saving,
// asking for a name, leaving. Curses must have been started.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/document.h"

// What the program around the editor lends it.
struct EditorHooks {
    // Asks for a file name, proposing `proposal`, with the load prompt's
    // editing and Tab completion; nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& proposal)> askName;
    // Plays the movie from tick `startTick` (a preview) with the viewer's
    // playback and keys; returns the tick it reached.
    std::function<int64_t(const MovieData& movie, int64_t startTick)> preview;
};

// Edits `doc` until it is left, or until a signal or a hang-up ends the
// program. Ended with unsaved changes, it writes them to a recovery file,
// restores the terminal and names that file on standard error. The
// terminal's modes are the viewer's again on return.
void runEditor(Document& doc, const EditorHooks& hooks);
