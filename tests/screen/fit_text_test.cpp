// Fitting a message that names a file into a line: the name gives way to the
// reason, down to nothing, before the reason is cut.
#include <gtest/gtest.h>

#include <string>

#include "screen/fit_text.h"

namespace {

TEST(FitMessage, TheNameGivesWayBeforeTheReasonIsCut) {
    struct Case {
        std::string lead, name, tail;
        size_t width;
        std::string want;
    };
    const Case cases[] = {
        {"saved ", "folder/name.cmv", "", 40, "saved folder/name.cmv"},
        // Shortened in its middle, keeping its end.
        {"saved ", "folder/name.cmv", "", 12, "saved ...cmv"},
        {"", "/nonexistent/x.cmv", ": no such file", 26, "/no.../x.cmv: no such file"},
        {"L ", "abcdefgh", " T", 7, "L ... T"},
        // Gone, and the reason whole.
        {"L ", "abcdefgh", " T", 5, "L  T"},
        {"", "name.cmv", ": reason", 8, "reason"},
        // Then the reason is cut at its end.
        {"", "name.cmv", ": a long reason", 10, "a long ..."},
        {"", "n", ": abc", 2, "ab"},
        {"", "", "", 0, ""},
    };
    for (const Case& c : cases) {
        std::string got = fitMessage(c.lead, c.name, c.tail, c.width);
        EXPECT_EQ(got, c.want) << c.lead << c.name << c.tail << " in " << c.width;
        EXPECT_LE(got.size(), c.width);
    }
}

TEST(FitMessage, AroundTheNameAMessageHolds) {
    const std::string why = "not saved: cannot write /x/y.cmv: disk full";
    EXPECT_EQ(fitAround(why, "/x/y.cmv", 80), why);
    EXPECT_EQ(fitAround(why, "/x/y.cmv", 40), "not saved: cannot write ...mv: disk full");
    EXPECT_EQ(fitAround(why, "/x/y.cmv", 33), "not saved: cannot w...: disk full");
    EXPECT_EQ(fitAround(why, "/x/y.cmv", 12), "disk full");
    EXPECT_EQ(fitAround("abcdefghij", "", 8), "abcde...");
    EXPECT_EQ(fitAround("abcdefghij", "zz", 8), "abcde...");
}

} // namespace
