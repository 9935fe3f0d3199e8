// Which terminal types the viewer refuses, asked of the terminfo database.
#include <gtest/gtest.h>

#include <string>

#include "screen/capability.h"

namespace {

TEST(TerminalTypeProblemTest, RefusesTypesThatCannotAddressTheCursor) {
    struct Case {
        const char* term;
        std::string problem;
    };
    // Types that can address the cursor give no problem text. An unknown type and a known type
    // without cursor motion give different messages.
    const Case cases[] = {
        {"xterm-256color", ""},
        {"tmux-256color", ""},
        {"vt100", ""},
        {"dumb", "terminal type 'dumb' cannot move the cursor"},
        {"no-such-terminal", "unknown terminal type 'no-such-terminal'"},
        {"", "TERM is not set, so the terminal type is unknown"},
    };
    for (const Case& c : cases) EXPECT_EQ(terminalTypeProblem(c.term), c.problem) << c.term;
}

TEST(TerminalTypeProblemTest, ReadsTermWhenNoTypeIsGiven) {
    // The test saves TERM and restores it at the end because setenv changes the process
    // environment that later tests also read. If TERM was unset to begin with, it stays unset.
    const char* saved = std::getenv("TERM");
    std::string restore = saved ? saved : "";
    setenv("TERM", "dumb", 1);
    EXPECT_EQ(terminalTypeProblem(), "terminal type 'dumb' cannot move the cursor");
    unsetenv("TERM");
    EXPECT_EQ(terminalTypeProblem(), "TERM is not set, so the terminal type is unknown");
    if (saved) setenv("TERM", restore.c_str(), 1);
}

} // namespace
