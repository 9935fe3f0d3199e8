/*
 * Checks CsiParameterCap, which takes a terminal byte stream one write at a time through pass and
 * returns what it lets through. It cuts each CSI sequence to at most MAX_PARAMETERS parameters and
 * leaves text, OSC and DCS strings and all other bytes as they came. Each case compares the joined
 * output with the expected bytes. It then replays the passed writes into a bare libvterm parser to
 * confirm the parser never sees more parameters than the cap allows. One cap object lives across
 * all of a case's writes, so a sequence split between writes is still counted as one.
 */
#include "import/csi_cap.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <vterm.h>

namespace {

const std::string ESC = "\x1b";

// n semicolons separate n + 1 parameters.
std::string semicolons(size_t n) { return std::string(n, ';'); }

// The most parameters a bare libvterm parser saw in one CSI sequence, given `writes`.
int mostParameters(const std::vector<std::string>& writes, bool utf8) {
    // Passed to libvterm as user data; the CSI callback raises `most`.
    struct Seen {
        int most = 0;
    } seen;
    VTerm* vt = vterm_new(1, 1);
    vterm_set_utf8(vt, utf8);
    // Non-capturing lambdas convert to the function pointers the table needs; null entries leave
    // other kinds of sequence unreported.
    static const VTermParserCallbacks callbacks = {
        [](const char* bytes, size_t len, void*) {
            // Counts the leading bytes that are neither C0 controls nor DEL, and reports at least
            // one byte consumed so the parser always moves on.
            size_t n = 0;
            while (n < len && uint8_t(bytes[n]) >= 0x20 && uint8_t(bytes[n]) != 0x7F) ++n;
            return int(n > 0 ? n : 1);
        },
        nullptr,
        nullptr,
        [](const char*, const long[], int argcount, const char*, char, void* user) {
            auto* s = static_cast<Seen*>(user);
            s->most = std::max(s->most, argcount);
            return 1;
        },
        nullptr,
        nullptr,
        nullptr};
    vterm_parser_set_callbacks(vt, &callbacks, &seen);
    for (const std::string& w : writes) vterm_input_write(vt, w.data(), w.size());
    vterm_free(vt);
    return seen.most;
}

TEST(CsiParameterCapTest, CutsCsiSequencesToSixteenParametersAndPassesAllElse) {
    struct Case {
        const char* name;
        std::vector<std::string> writes; // the stream, as it comes, write by write
        std::string want;                // what the parser gets, all writes together
        bool eightBit = false;
    };
    // 15 separators make 16 parameters, the most kept: 16 or 300 separators both come out as this,
    // the trailing "1" dropped with the cut parameters while the final byte J stays.
    const std::string kept = ESC + "[" + semicolons(15) + "J";
    // Twenty numbered values; only "1" through "16" survive.
    const std::string numbered20 = "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20";
    const std::vector<Case> cases = {
        {"15 separators pass", {ESC + "[" + semicolons(15) + "1J"}, ESC + "[" + semicolons(15) + "1J"},
        {"16 separators", {ESC + "[" + semicolons(16) + "1J"}, kept},
        {"17 separators", {ESC + "[" + semicolons(17) + "1J"}, kept},
        {"20 separators", {ESC + "[" + semicolons(20) + "1J"}, kept},
        {"300 separators", {ESC + "[" + semicolons(300) + "1J"}, kept},
        {"20 colons", {ESC + "[" + std::string(20, ':') + "J"}, ESC + "[" + std::string(15, ':') + "J"},
        {"numbered parameters keep the first 16",
         {ESC + "[" + numbered20 + "m"},
         ESC + "[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16m"},
        {"after a leader", {ESC + "[?" + semicolons(20) + "h"}, ESC + "[?" + semicolons(15) + "h"},
        {"after the private leader <",
         {ESC + "[<" + semicolons(20) + "M"},
         ESC + "[<" + semicolons(15) + "M"},
        {"after the leaders = and >",
         {ESC + "[=>" + semicolons(20) + "c"},
         ESC + "[=>" + semicolons(15) + "c"},
        {"after intermediates and high bytes",
         {ESC + ".\xC8\xDC[" + semicolons(20) + "J"},
         ESC + ".\xC8\xDC[" + semicolons(15) + "J"},
        {"after a control inside the escape",
         {ESC + "\x01[" + semicolons(20) + "J"},
         ESC + "\x01[" + semicolons(15) + "J"},
        {"an ESC inside an OSC string starts a CSI",
         {ESC + "]0;t" + ESC + "[" + semicolons(20) + "J"},
         ESC + "]0;t" + ESC + "[" + semicolons(15) + "J"},
        {"split across writes", {ESC, "[" + semicolons(8), semicolons(10) + "1", "2J"}, kept},
        {"controls, NUL and DEL inside do not count",
         {ESC + "[" + semicolons(10) + "\n" + std::string(1, '\0') + "\x7f" + semicolons(10) + "J"},
         ESC + "[" + semicolons(10) + "\n" + std::string(1, '\0') + "\x7f" + semicolons(5) + "J"},
        {"ESC and CAN start the count afresh",
         {ESC + "[" + semicolons(10) + ESC + "[" + semicolons(10) + "\x18" + ESC + "[" + semicolons(10) +
          "J"},
         ESC + "[" + semicolons(10) + ESC + "[" + semicolons(10) + "\x18" + ESC + "[" + semicolons(10) + "J"},
        {"text",
         {"a" + semicolons(300) + "\r\n" + semicolons(20)},
         "a" + semicolons(300) + "\r\n" + semicolons(20)},
        {"text after a CSI", {ESC + "[1m" + semicolons(300)}, ESC + "[1m" + semicolons(300)},
        {"a CSI spoilt by a byte after an intermediate",
         {ESC + "[1 " + semicolons(300)},
         ESC + "[1 " + semicolons(300)},
        {"an OSC string ended by BEL",
         {ESC + "]0;" + semicolons(300) + "\x07" + semicolons(20)},
         ESC + "]0;" + semicolons(300) + "\x07" + semicolons(20)},
        {"an OSC string split across writes",
         {ESC + "]0;" + semicolons(10), semicolons(290) + ESC, "\\" + semicolons(20)},
         ESC + "]0;" + semicolons(300) + ESC + "\\" + semicolons(20)},
        {"a DCS string",
         {ESC + "P1" + semicolons(300) + ESC + "\\"},
         ESC + "P1" + semicolons(300) + ESC + "\\"},
        {"8-bit CSI is text in UTF-8", {"\x9b" + semicolons(20) + "J"}, "\x9b" + semicolons(20) + "J"},
        {"8-bit CSI where the parser takes it",
         {"\x9b" + semicolons(20) + "J"},
         "\x9b" + semicolons(15) + "J",
         true},
        {"8-bit OSC string where the parser takes it",
         {"\x9d" + semicolons(20) + "\x9c" + "\x9b" + semicolons(16) + "J"},
         "\x9d" + semicolons(20) + "\x9c" + "\x9b" + semicolons(15) + "J",
         true},
    };
    for (const Case& c : cases) {
        // true makes the cap take single bytes 0x9b and 0x9d as CSI and OSC introducers, as a
        // parser with UTF-8 off does; false leaves them as text.
        CsiParameterCap cap(c.eightBit);
        std::string got;
        std::vector<std::string> passed;
        // Each write goes through on its own, so state carried between pass calls is exercised.
        for (const std::string& w : c.writes) passed.emplace_back(cap.pass(w));
        for (const std::string& p : passed) got += p;
        EXPECT_EQ(got, c.want) << c.name;
        // The parser runs with UTF-8 on exactly when the cap treats 8-bit introducers as text.
        EXPECT_LE(mostParameters(passed, !c.eightBit), CsiParameterCap::MAX_PARAMETERS) << c.name;
    }
}

} // namespace
