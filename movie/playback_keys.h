// Playback's keys: what each does while a timeline plays, and its help.
#pragma once
#include <span>

#include "screen/key_table.h"

enum class PlayAction {
    Pause,       // p: pause or resume
    NextChange,  // .: while paused, the next change of the picture
    PrevChange,  // ,
    Forward,     // Right: 5 seconds on
    Back,        // Left
    Percent,     // 0-9: to 0 %, 10 % ... 90 % of the timeline
    Start,       // Home
    Faster,      // +: double the speed
    Slower,      // -
    NormalSpeed, // =
    NextMarker,  // ]
    PrevMarker,  // [
    Find,        // /: ask for text, go to the next tick showing it
    FindNext,    // n
    FindPrev,    // N
    Pan,         // Up, Down, Page Up, Page Down, Shift+Left, Shift+Right: move the view (the player's)
    Skip,        // Enter, Space: skip to the end
    Quit,        // ESC, q: skip to the end, and end a loop
};

// Every key playback takes, in the order its help lists them.
std::span<const KeyBinding<PlayAction>> playbackKeys();
