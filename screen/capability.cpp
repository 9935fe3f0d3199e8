#include "screen/capability.h"

#include <cstdlib>
#include <curses.h>
#include <term.h>
#include <unistd.h>

std::string terminalTypeProblem(const char* term) {
    if (!term) term = std::getenv("TERM");
    if (!term || !*term) return "TERM is not set, so the terminal type is unknown";
    std::string name = term;
    // setupterm only reads the database: the file descriptor is used for the
    // window size, and nothing is written to it.
    int status = 0;
    TERMINAL* saved = cur_term;
    if (setupterm(term, STDOUT_FILENO, &status) != OK) {
        // A failed setupterm leaves the current terminal as it was.
        if (status == 1) return "terminal type '" + name + "' cannot move the cursor";
        if (status == 0) return "unknown terminal type '" + name + "'";
        return "no terminfo database to describe terminal type '" + name + "'";
    }
    // tigetstr gives (char*)-1 for a name that is not a string capability,
    // and null for one the type lacks.
    char* cup = tigetstr(const_cast<char*>("cup"));
    bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(set_curterm(saved));
    if (!addressable) return "terminal type '" + name + "' cannot move the cursor";
    return "";
}
