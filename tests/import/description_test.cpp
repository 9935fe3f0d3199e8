// The movie description: a full example, and one table of faults with the
// line each message names.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "import/description.h"

namespace {

// Serves named files from memory.
struct FakeFiles {
    std::map<std::string, std::string> files;
    // The reader captures this, so the FakeFiles must outlive its calls; FakeFiles{}.reader()
    // works because the temporary lasts to the end of the full expression calling
    // parseDescription.
    SourceReader reader() {
        return [this](const std::string& path, std::string& bytes, std::string& why) {
            auto it = files.find(path);
            if (it == files.end()) {
                why = "No such file or directory";
                return false;
            }
            bytes = it->second;
            return true;
        };
    }
};

TEST(DescriptionTest, BuildsFramesCuesAndStrings) {
    FakeFiles files;
    // Found as "art/pic.ans": the description names pic.ans and lives in art/, so names resolve
    // beside it.
    files.files["art/pic.ans"] = "\x1b[2;3H\x1b[1;31m@";
    const char* text = "# a comment\r\n"
                       "size 40 10\n"
                       "color W white blue bright\n"
                       "color r red black\n"
                       "default green black\n"
                       "\n"
                       "frame box\n"
                       "  |┌─┐ ab\n"
                       "  |└─┘\n"
                       "colors\n"
                       "  |WWW r\n"
                       "end\n"
                       "frame pic ans pic.ans\n"
                       "frame moved from box shift 2 1\n"
                       "cue moved 1.5s 200 blanks aux 1 2 3 flags 0x10\n"
                       "cue 0 -5 0\n"
                       "cue none 0 3s\n"
                       "string 1   Hello  there  \n"
                       "string 2\n";
    MovieData m;
    SourceError error;
    ASSERT_TRUE(parseDescription(text, "art/movie.txt", files.reader(), m, error)) << error.message;

    EXPECT_EQ(m.frameCount, 3);
    ASSERT_EQ(m.frames.size(), 3u);
    EXPECT_EQ(m.width, 40u);
    EXPECT_EQ(m.height, 10u);
    const Frame& box = m.frames[0];
    // Text row "┌─┐ ab" under colour row "WWW r": columns 0 to 2 take W's white on blue bright,
    // and the UTF-8 box glyphs are stored as CP437 codes 0xDA, 0xC4 and 0xD9.
    EXPECT_EQ(box.at(0, 0), (Cell{0xDA, 7, 1, 1}));
    EXPECT_EQ(box.at(0, 1), (Cell{0xC4, 7, 1, 1}));
    EXPECT_EQ(box.at(0, 3), (Cell{' ', 2, 0, 0})) << "a space letter keeps the default colour";
    // Column 4 falls under 'r', red on black.
    EXPECT_EQ(box.at(0, 4), (Cell{'a', 4, 0, 0}));
    EXPECT_EQ(box.at(0, 5), (Cell{'b', 2, 0, 0})) << "past the colour row: the default colour";
    EXPECT_EQ(box.at(1, 2), (Cell{0xD9, 2, 0, 0}));
    // The last cell of an 80 by 25 grid holds the default blank, though size says 40 by 10.
    EXPECT_EQ(box.at(24, 79), (Cell{' ', 2, 0, 0}));
    // The cursor move to row 2, column 3 lands at zero-based (1, 2).
    EXPECT_EQ(m.frames[1].at(1, 2), (Cell{'@', 4, 0, 1})) << "ANSI art is read beside the description";
    // shift 2 1 moves columns by 2 and rows by 1: box's (0, 0) appears at (1, 2).
    EXPECT_EQ(m.frames[2].at(1, 2), box.at(0, 0));
    EXPECT_EQ(m.frames[2].at(0, 0), (Cell{' ', 2, 0, 0})) << "the shift leaves blanks behind";

    ASSERT_EQ(m.cues.size(), 3u);
    // "moved" is frame 2; 1.5s becomes 150, a hundred per second; "blanks" adds 0x01 to flags
    // 0x10, giving 0x11.
    EXPECT_EQ(m.cues[0], (Cue{2, 150, 200, 1, 2, 3, 0x11}));
    // A numeric frame and a negative start are kept; unset aux values are -1.
    EXPECT_EQ(m.cues[1], (Cue{0, -5, 0, -1, -1, -1, 0}));
    // "none" is frame -1; 3s is 300.
    EXPECT_EQ(m.cues[2], (Cue{-1, 0, 300, -1, -1, -1, 0}));
    ASSERT_EQ(m.stringTable1.entries.size(), 1u);
    // Spaces after the number and at the line's end are dropped, inner runs kept.
    EXPECT_EQ(m.stringTable1.entries[0], "Hello  there");
    ASSERT_EQ(m.stringTable2.entries.size(), 1u);
    // "string 2" with no text gives an entry with no value, not an empty string.
    EXPECT_FALSE(m.stringTable2.entries[0].has_value());
}

TEST(DescriptionTest, CueMayNameAFrameDefinedLater) {
    MovieData m;
    SourceError error;
    ASSERT_TRUE(
        parseDescription("cue b 0 1\nframe a\nend\nframe b\nend\n", "m.txt", FakeFiles{}.reader(), m, error))
        << error.message;
    // Cues resolve after all frames: b is the second frame, index 1.
    EXPECT_EQ(m.cues.at(0).frame, 1);
}

TEST(DescriptionTest, AcceptsAByteOrderMarkAtTheStart) {
    MovieData m;
    SourceError error;
    ASSERT_TRUE(parseDescription("\xEF\xBB\xBF"
                                 "frame a\n|x\nend\n",
                                 "m.txt", FakeFiles{}.reader(), m, error))
        << error.message;
    // The byte-order mark is skipped, so "frame" is the first statement.
    EXPECT_EQ(m.frames.at(0).at(0, 0).ch, 'x');
}

struct Fault {
    const char* name;
    std::string text;
    std::string where;   // "m.txt:LINE"
    std::string message; // a part of the message
    // true only where the failure comes from the reader, as with a missing ans file.
    bool io = false;
};

class DescriptionFaultTest : public testing::TestWithParam<Fault> {};

TEST_P(DescriptionFaultTest, IsRefusedWithTheLineAndReason) {
    const Fault& f = GetParam();
    FakeFiles files;
    MovieData m;
    SourceError error;
    ASSERT_FALSE(parseDescription(f.text, "m.txt", files.reader(), m, error));
    // rfind at 0 checks that the message begins with `where` and ": ".
    EXPECT_EQ(error.message.rfind(f.where + ": ", 0), 0u) << error.message;
    EXPECT_NE(error.message.find(f.message), std::string::npos) << error.message;
    EXPECT_EQ(error.io, f.io);
}

const std::string F = "frame a\nend\n"; // a valid first frame

// For CueTimeOverflow, 30000000s at a hundred per second is 3000000000, above 2147483647;
// CueTickOverflow's 2147483648 is one past that.
INSTANTIATE_TEST_SUITE_P(
    Faults, DescriptionFaultTest,
    testing::Values(
        Fault{"NoFrames", "size 80 25\n", "m.txt", "no frames"},
        Fault{"UnknownStatement", F + "colour x red black\n", "m.txt:3", "unknown statement \"colour\""},
        Fault{"WideSize", "size 81 25\n", "m.txt:1", "width \"81\""},
        Fault{"SizeArgs", "size 80\n", "m.txt:1", "two numbers"},
        Fault{"BadColourName", "color x purple black\n", "m.txt:1", "unknown colour \"purple\""},
        Fault{"LongColourLetter", "color xy red black\n", "m.txt:1", "one ASCII character"},
        Fault{"NotBright", "default red black dim\n", "m.txt:1", "\"bright\""},
        Fault{"NoEnd", "\nframe a\n|abc\n", "m.txt:2", "frame \"a\" has no \"end\""},
        Fault{"BadName", "frame 9lives\nend\n", "m.txt:1", "needs a name"},
        Fault{"DuplicateName", F + "frame a\nend\n", "m.txt:3", "already defined"},
        Fault{"StrayLineInFrame", "frame a\nabc\nend\n", "m.txt:2", "expected a row starting with '|'"},
        Fault{"WideTextRow", "frame a\n|" + std::string(81, 'x') + "\nend\n", "m.txt:2:82",
              "text row is 81 columns wide; at most 80"},
        Fault{"WideRowOfGlyphs",
              "frame a\n  |" +
                  [] {
                      // 83 glyphs, 249 bytes of UTF-8; after "  |" the row starts at column 4, so
                      // the 81st glyph is column 84, counted in characters, not bytes.
                      std::string s;
                      for (int i = 0; i < 83; ++i) s += "─";
                      return s;
                  }() +
                  "\nend\n",
              "m.txt:2:84", "text row is 83 columns wide; at most 80"},
        Fault{"WideColourRow", "color x red black\nframe a\ncolors\n|" + std::string(82, 'x') + "\nend\n",
              "m.txt:4:82", "colour row is 82 columns wide; at most 80"},
        Fault{"EmptyLineInFrame", "frame a\n|x\n\n|y\nend\n", "m.txt:3",
              "in frame \"a\": an empty line; a blank row is a '|' alone"},
        Fault{"BlankLineInColours", "color x red black\nframe a\n|x\ncolors\n \t\n|x\nend\n", "m.txt:5",
              "an empty line"},
        Fault{"CommentInFrame", "frame a\n|x\n# the sky\nend\n", "m.txt:3",
              "comments are not allowed inside a frame"},
        Fault{"ByteOrderMarkMidFile",
              "frame a\nend\n\xEF\xBB\xBF"
              "cue a 0 1\n",
              "m.txt:3", "unknown statement"},
        Fault{"TooManyRows",
              [] {
                  std::string s = "frame a\n";
                  for (int i = 0; i < 26; ++i) s += "|x\n";
                  return s + "end\n";
              }(),
              "m.txt:27", "past row 25"},
        Fault{"NotCp437", "frame a\n|a─€\nend\n", "m.txt:2:4", "character U+20AC has no CP437 glyph"},
        Fault{"BadUtf8", "frame a\n|a\xC3\nend\n", "m.txt:2:3", "not valid UTF-8"},
        Fault{"OverlongUtf8", "frame a\n|\xC0\xAF\nend\n", "m.txt:2:2", "not valid UTF-8"},
        Fault{"UndefinedColourLetter", "frame a\n|ab\ncolors\n| q\nend\n", "m.txt:4:3",
              "colour letter 'q' is not defined"},
        Fault{"MissingAns", "frame a ans gone.ans\n", "m.txt:1", "cannot read gone.ans", true},
        Fault{"CopyOfUnknown", "frame b from a\n", "m.txt:1", "not defined before"},
        Fault{"BadShift", F + "frame b from a shift x 1\n", "m.txt:3", "shift DX DY"},
        Fault{"CueUnknownFrame", F + "cue nope 0 1\n", "m.txt:3", "\"nope\", which is not defined"},
        Fault{"CueIndexPastFrames", F + "cue 1 0 1\n", "m.txt:3", "cue frame 1 does not exist"},
        Fault{"CueIndexBelowNone", F + "cue -2 0 1\n", "m.txt:3", "below -1"},
        Fault{"CueBadTime", F + "cue a 1.234s 5\n", "m.txt:3", "start \"1.234s\""},
        Fault{"CueTimeOverflow", F + "cue a 0 30000000s\n", "m.txt:3", "end \"30000000s\""},
        Fault{"CueTickOverflow", F + "cue a 0 2147483648\n", "m.txt:3", "end \"2147483648\""},
        Fault{"CueExtraWord", F + "cue a 0 1 loud\n", "m.txt:3", "unexpected \"loud\""},
        Fault{"CueAuxRange", F + "cue a 0 1 aux 1 2 40000\n", "m.txt:3", "aux values"},
        Fault{"CueShort", F + "cue a 0\n", "m.txt:3", "expected: cue FRAME"},
        Fault{"StringTable3", "string 3 x\n", "m.txt:1", "string 1|2"}),
    [](const testing::TestParamInfo<Fault>& i) { return i.param.name; });

} // namespace
