// The modal "g" prompt: asks for a file name, completes it and loads it.
#pragma once

// Asks for a name on a cleared screen. Enter loads the completed name into
// the movie and goes back to the first frame; a failed load leaves its reason
// in the status message. ESC cancels: nothing is loaded and nothing changes.
// Restores the viewer's input modes either way.
void promptAndLoad();
