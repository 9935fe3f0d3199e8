// Markers from recordings and descriptions, kept through make, the file and
// the reader.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "import/description.h"
#include "movie/markers.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

// `cmvtool make` of `source` (written as NAME), read back from the file.
std::vector<Marker> madeMarkers(const std::string& source, const std::string& name,
                                std::string* err = nullptr) {
    // Each call gets a fresh TempDir, so one case's source and out.cmv never meet another's.
    TempDir dir;
    writeWholeFile(dir.path(name), source);
    std::ostringstream out, errs;
    int status = runCmvtool({"make", "-o", dir.path("out.cmv"), dir.path(name)}, out, errs);
    if (err) *err = errs.str();
    // A failed make yields the single marker {-1, error text}. That list can equal no expected
    // list, and the stderr then shows in the failure message next to the case name.
    if (status != 0) return {{-1, errs.str()}};
    std::string bytes = readWholeFile(dir.path("out.cmv"));
    MemorySource bytesSource(bytes.data(), bytes.size());
    MovieData movie;
    // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions that return void.
    EXPECT_TRUE(parseMovie(bytesSource, movie, nullptr));
    return movieMarkers(movie.stringTable1);
}

// Seconds become ticks of 1/100 s, so 1.25 gives 125 and 3.0 gives 300. Version 3 times are
// intervals: 0.5 then 0.5 then 1.0 puts the markers at 100 and 200. With idle_time_limit 1, the
// 59.5 s pause after 0.5 counts as 1 s, which gives 150. Labels go to CP437: ESC becomes '?', and
// an empty label stays empty.
TEST(MarkerImportTest, AsciicastMarkersBecomeEntriesInOrder) {
    struct Case {
        const char* name;
        std::string recording;
        std::vector<Marker> markers;
    } cases[] = {
        {"version 2",
         "{\"version\": 2, \"width\": 10, \"height\": 3}\n"
         "[0.5, \"o\", \"hi\"]\n[1.25, \"m\", \"build\"]\n[2, \"m\", \"\"]\n[3.0, \"m\", \"caf\\u00e9 "
         "\\u001b[31m\"]\n"
         "[4, \"o\", \"x\"]\n",
         {{125, "build"}, {200, ""}, {300, "caf\x82 ?[31m"}}},
        {"version 3, intervals",
         "{\"version\": 3, \"term\": {\"cols\": 10, \"rows\": 3}}\n"
         "[0.5, \"o\", \"hi\"]\n[0.5, \"m\", \"one\"]\n[1.0, \"m\", \"two\"]\n",
         {{100, "one"}, {200, "two"}}},
        {"idle time capped",
         "{\"version\": 2, \"width\": 10, \"height\": 3, \"idle_time_limit\": 1}\n"
         "[0.5, \"o\", \"hi\"]\n[60, \"m\", \"late\"]\n",
         {{150, "late"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(madeMarkers(c.recording, "rec.cast"), c.markers) << c.name;
}

// A time ending in s is seconds (2.5s is 250), and a bare number is ticks (40). The list comes
// back sorted by tick, the label loses its trailing spaces, and a missing label is empty.
TEST(MarkerImportTest, DescriptionMarkerStatement) {
    std::string description = "frame a\n|x\nend\ncue a 0 500\n"
                              "marker 2.5s Build starts \xE2\x94\x80 here  \n"
                              "marker 40\n"
                              "string 1 title=t\n";
    EXPECT_EQ(madeMarkers(description, "m.txt"),
              (std::vector<Marker>{{40, ""}, {250, "Build starts \xC4 here"}}));

    // Each fault sits on the fourth line, after the three-line frame, so every error must name
    // d.txt:4.
    const char* faults[] = {"marker\n", "marker -1 x\n", "marker soon x\n", "marker 5 a\x01\n",
                            "marker 5 \xE2\x82\xAC\n"};
    for (const char* fault : faults) {
        MovieData m;
        SourceError error;
        std::string text = std::string("frame a\n|x\nend\n") + fault;
        EXPECT_FALSE(parseDescription(text, "d.txt", {}, m, error)) << fault;
        EXPECT_NE(error.message.find("d.txt:4: "), std::string::npos) << error.message;
    }
}

TEST(MarkerImportTest, InfoListsTheMarkers) {
    TempDir dir;
    writeWholeFile(dir.path("m.txt"),
                   "frame a\n|x\nend\ncue a 0 500\nmarker 1.5s late\nmarker 3 caf\xC3\xA9\n");
    std::ostringstream out, err;
    ASSERT_EQ(runCmvtool({"make", "-o", dir.path("m.cmv"), dir.path("m.txt")}, out, err), 0) << err.str();
    ASSERT_EQ(runCmvtool({"info", dir.path("m.cmv")}, out, err), 0) << err.str();
    // info lists the markers in tick order. marker 3 is tick 3, printed as 0.03s, and 1.5s is tick
    // 150. The label's CP437 byte is printed escaped.
    EXPECT_NE(out.str().find("markers: 2\n          3  0.03s  \"caf\\x82\"\n        150  1.50s  \"late\"\n"),
              std::string::npos)
        << out.str();
}

} // namespace
