// Outside text made safe to print: every control byte and every byte that is
// not UTF-8 shown as \xHH, everything else kept.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "platform/safe_text.h"
#include "tests/support/raw_control.h"

namespace {

TEST(SafeText, EscapesControlsAndBrokenUtf8AndKeepsTheRest) {
    using namespace std::string_literals;
    struct Case {
        std::string in;
        bool keepNewlines;
        std::string want;
    };
    const Case cases[] = {
        {"plain text, a \\ and \"quotes\"", false, "plain text, a \\ and \"quotes\""},
        {"\x1b[2J\x1b[1;1H", false, "\\x1B[2J\\x1B[1;1H"},
        {"\x1b]0;title\x07", false, "\\x1B]0;title\\x07"},
        {"a\0b"s, false, "a\\x00b"},
        {"tab\there\r\n", false, "tab\\x09here\\x0D\\x0A"},
        {"two\nlines\n", true, "two\nlines\n"},
        {"del\x7f", true, "del\\x7F"},
        // C1 controls: raw (not UTF-8) and written in UTF-8.
        {"\x9b"
         "2J",
         false, "\\x9B2J"},
        {"\xc2\x9b"
         "2J \xc2\x85",
         false, "\\xC2\\x9B2J \\xC2\\x85"},
        // Valid UTF-8 passes whole: Latin-1, box drawing, beyond the BMP, U+00A0.
        {"caf\xc3\xa9 \xe2\x95\x90 \xf0\x9f\x8e\xac \xc2\xa0", false,
         "caf\xc3\xa9 \xe2\x95\x90 \xf0\x9f\x8e\xac \xc2\xa0"},
        // Not UTF-8: CP437 bytes, overlong forms, surrogates, past U+10FFFF, cut short.
        {"\xb0\xdb x", false, "\\xB0\\xDB x"},
        {"\xc0\xaf \xe0\x80\xaf", false, "\\xC0\\xAF \\xE0\\x80\\xAF"},
        {"\xed\xa0\x80", false, "\\xED\\xA0\\x80"},
        {"\xf4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},
        {"end \xe2\x95", false, "end \\xE2\\x95"},
    };
    for (const Case& c : cases) {
        std::string got = safeText(c.in, c.keepNewlines);
        EXPECT_EQ(got, c.want) << c.want;
        EXPECT_EQ(safeText(got, c.keepNewlines), got) << "safe text stays as it is: " << c.want;
    }
}

// Random bytes, weighted toward control and UTF-8 lead bytes: the result never
// holds a raw control, and is its own safe text.
TEST(SafeText, NothingItWritesCanActOnATerminal) {
    std::mt19937 random(24);
    const uint8_t interesting[] = {0x00, 0x07, 0x0A, 0x1B, 0x7F, 0x80, 0x9B, 0x9F, 0xA0, 0xBF,
                                   0xC2, 0xC3, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF, '[',  'a'};
    for (int round = 0; round < 20000; ++round) {
        std::string in(random() % 12, '\0');
        for (char& c : in)
            c = char(random() % 2 ? interesting[random() % sizeof interesting] : uint8_t(random()));
        for (bool keep : {false, true}) {
            std::string out = safeText(in, keep);
            std::string fault = rawControlIn(out);
            ASSERT_EQ(fault, "") << "from " << safeText(in) << ": " << out;
            if (!keep) ASSERT_EQ(out.find('\n'), std::string::npos);
            ASSERT_EQ(safeText(out, keep), out);
        }
    }
}

TEST(SafeTextStream, EscapesWhatIsWrittenAndKeepsCharactersSplitAcrossWrites) {
    std::ostringstream target;
    {
        SafeTextStream out(target);
        out << "cmvtool make: "
            << "bad\x1b[2J"
            << "\n";
        // One character in two writes, a line in several, then a number.
        out << "\xe2\x95"
            << "\x90 and " << 42 << '\n';
        out << "no newline at the end \x07";
        EXPECT_EQ(target.str(), "cmvtool make: bad\\x1B[2J\n\xe2\x95\x90 and 42\n")
            << "whole lines go at once";
    }
    EXPECT_EQ(target.str(), "cmvtool make: bad\\x1B[2J\n\xe2\x95\x90 and 42\nno newline at the end \\x07");
}

TEST(SafeTextStream, FlushPassesTheLineSoFarAndAFailedTargetFailsTheStream) {
    std::ostringstream target;
    SafeTextStream out(target);
    out << "part\x1b" << std::flush;
    EXPECT_EQ(target.str(), "part\\x1B");
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    SafeTextStream failing(broken);
    failing << "line\n";
    EXPECT_FALSE(failing.good());
}

} // namespace
