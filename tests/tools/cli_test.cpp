// Option parsing shared by every cmvtool command.
#include <gtest/gtest.h>

#include "tools/cli.h"

namespace {

// Three value kinds. -o/--output must take a value, --gif takes none and has no short form (0),
// and --scroll takes one only when given with "=".
const std::vector<OptionSpec> SPECS = {
    {'o', "output", OptionSpec::Value::Required},
    {0, "gif", OptionSpec::Value::None},
    {0, "scroll", OptionSpec::Value::Optional},
};

// "name=value" for each option with a value, "name" for the rest, then "|" and the operands.
std::string summary(const ParsedArgs& p) {
    std::string s;
    // Each option is followed by a space, so {gif, output "-"} and operand in.txt give "gif
    // output=- | in.txt".
    for (const auto& o : p.options) s += o.name + (o.hasValue ? "=" + o.value : "") + " ";
    s += "|";
    for (const auto& a : p.operands) s += " " + a;
    return s;
}

// These cases show the following. A value can be attached, separate or after "=". Options can
// follow operands. "--" ends option parsing. A lone "-" is an operand. "--output=" still counts as
// having a value, the empty one.
TEST(ParseArgsTest, AcceptsEveryConventionalForm) {
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    const Case cases[] = {
        {{"-o", "out.cmv", "in.txt"}, "output=out.cmv | in.txt"},
        {{"-oout.cmv", "in.txt"}, "output=out.cmv | in.txt"},
        {{"--output=out.cmv", "in.txt"}, "output=out.cmv | in.txt"},
        {{"--output", "out.cmv", "in.txt"}, "output=out.cmv | in.txt"},
        {{"in.txt", "--gif", "-o", "-"}, "gif output=- | in.txt"},
        {{"--", "-o", "--gif"}, "| -o --gif"},
        {{"-", "--scroll"}, "scroll | -"},
        {{"--scroll=3", "a.ans"}, "scroll=3 | a.ans"},
        {{"--output="}, "output= |"},
    };
    for (const Case& c : cases) {
        ParsedArgs parsed;
        std::string error;
        // ASSERT stops at the first case that fails to parse, naming its expected summary and the
        // error.
        ASSERT_TRUE(parseArgs(c.args, SPECS, parsed, error)) << c.expected << ": " << error;
        EXPECT_EQ(summary(parsed), c.expected);
    }
}

// The error text is compared in full, so each message must name the option exactly as it was
// typed.
TEST(ParseArgsTest, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"-x"}, "unknown option -x"},
        {{"--frobnicate=2"}, "unknown option --frobnicate"},
        {{"-o"}, "-o needs a value"},
        {{"in.txt", "--output"}, "--output needs a value"},
        {{"--gif=yes"}, "--gif takes no value"},
    };
    for (const Case& c : cases) {
        ParsedArgs parsed;
        std::string error;
        EXPECT_FALSE(parseArgs(c.args, SPECS, parsed, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ParseArgsTest, HelpIsAlwaysKnown) {
    ParsedArgs parsed;
    std::string error;
    // The spec list is empty, yet -h is accepted after an operand and sets `help`.
    ASSERT_TRUE(parseArgs({"in.cmv", "-h"}, {}, parsed, error));
    EXPECT_TRUE(parsed.help);
}

} // namespace
