#include <gtest/gtest.h>

#include <string>

#include "viewer/name.h"

namespace {

TEST(CompleteMovieNameTest, AddsTheDefaultNameAndExtension) {
    struct Case {
        std::string typed, want;
    };
    const Case cases[] = {
        {"", "movie.cmv"},      {"clip", "clip.cmv"},         {"clip.cmv", "clip.cmv"}, {"x.y", "x.y.cmv"},
        {"old.dat", "old.dat"}, {"a.b", "a.b.cmv"},           {".cmv", ".cmv"},         {"abc", "abc.cmv"},
        {"1.5", "1.5.cmv"},     {"dir/take", "dir/take.cmv"},
    };
    for (const Case& c : cases) EXPECT_EQ(completeMovieName(c.typed), c.want) << '"' << c.typed << '"';
}

TEST(CompleteMovieNameTest, TakesAnyPathTheSystemTakes) {
    std::string longest(MAX_TYPED_NAME, 'n');
    EXPECT_EQ(completeMovieName(std::string(60, 'n')), std::string(60, 'n') + ".cmv");
    EXPECT_EQ(completeMovieName(longest + "more"), longest + ".cmv");
    EXPECT_LT(completeMovieName(longest + "more").size(), size_t(PATH_MAX));
}

TEST(NameToOpen, CompletesWhenTheCompletedNameExistsElseOpensWhatWasTyped) {
    auto exists = [](const std::string& name) {
        return name == "rec.cast" || name == "both" || name == "both.cmv" || name == "/home/u/clip.cmv" ||
               name == "/home/u/dir";
    };
    struct Case {
        const char* typed;
        const char* want;
    } cases[] = {
        {"rec.cast", "rec.cast"},         // rec.cast.cmv does not exist
        {"both", "both.cmv"},             // the completed name wins when it exists
        {"x.y", "x.y"},                   // neither exists: the failure names what was typed
        {"nothere.json", "nothere.json"}, //
        {"", "movie.cmv"},                // nothing typed: the default name
        {"~/clip", "/home/u/clip.cmv"},   // "~" is the home folder before completing
        {"~/dir", "/home/u/dir"},         // a folder as typed
        {"~", "/home/u"},                 //
        {"a~/b.cmv", "a~/b.cmv"},         // only a leading "~"
        {"~nosuchuser9/x.cmv", "~nosuchuser9/x.cmv"},
    };
    for (const Case& c : cases) EXPECT_EQ(nameToOpen(c.typed, exists, "/home/u"), c.want) << c.typed;
    EXPECT_EQ(nameToOpen("~/x.cmv", exists, ""), "~/x.cmv"); // no home folder known
}

} // namespace
