// Whether a terminal type can drive the full-screen viewer, asked of the
// terminfo database before the terminal itself is touched.
#pragma once
#include <string>

// Why terminal type `term` ($TERM when null) cannot serve the viewer, as a
// sentence without the program name ("terminal type 'dumb' cannot move the
// cursor"); empty when it can. Writes nothing to any terminal.
std::string terminalTypeProblem(const char* term = nullptr);
