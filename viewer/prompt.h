// The modal "g" prompt: asks for a file name on a cleared screen.
#pragma once
#include <optional>
#include <string>

// Asks for a name on a cleared screen, starting from `initial` (a name to
// accept or change); Tab completes it against the file system, and a second
// Tab lists the matches below the question. Returns the name as typed once
// Enter is pressed ("" when the terminal is too small to show it), or nothing
// when ESC cancels or a signal ends the wait. Restores the viewer's input
// modes either way.
std::optional<std::string> promptForName(const std::string& initial = "");
