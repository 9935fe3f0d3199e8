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

TEST(CompleteMovieNameTest, LongInputStillFitsTheNameBuffer) {
    for (std::string typed : {std::string(40, 'n'), std::string(36, 'n') + ".cmv", std::string(35, 'n')}) {
        std::string name = completeMovieName(typed);
        EXPECT_LE(name.size() + 1, NAME_BUFFER_BYTES) << typed;
        EXPECT_EQ(name, std::string(35, 'n') + ".cmv") << typed;
    }
}

TEST(NameToOpen, KeepsTheCompletionRulesButFallsBackToANameThatExistsAsTyped) {
    auto exists = [](const std::string& name) {
        return name == "rec.cast" || name == "both" || name == "both.cmv";
    };
    EXPECT_EQ(nameToOpen("rec.cast", exists), "rec.cast"); // rec.cast.cmv does not exist
    EXPECT_EQ(nameToOpen("both", exists), "both.cmv");     // the completed name wins when it exists
    EXPECT_EQ(nameToOpen("gone.x", exists), "gone.x.cmv"); // neither exists: the completed name
    EXPECT_EQ(nameToOpen("", exists), "movie.cmv");
}

} // namespace
