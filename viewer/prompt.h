// The modal "g" prompt: asks for a file name, completes it and loads it.
#pragma once

// Asks for a name on a cleared screen, loads the completed name into the
// movie and goes back to the first frame. Restores the viewer's input modes.
void promptAndLoad();
