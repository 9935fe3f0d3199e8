// Tab completion of a typed name: against a folder listed by a stand-in, and
// the listing of matches in columns.
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

#include "tests/support/movie_files.h"
#include "viewer/completion.h"

namespace {

// Folders of a pretend file system, by path as completeName asks for them.
std::vector<FolderEntry> pretend(const std::string& path) {
    static const std::map<std::string, std::vector<FolderEntry>> folders = {
        {".",
         {{".", true},
          {"..", true},
          {"art", true},
          {"art.ans", false},
          {"artist.cast", false},
          {"rec.cast", false},
          {".hidden", false}}},
        {"art/", {{"flag.ans", false}, {"flood.ans", false}, {"zz", true}}},
        {"/abs/", {{"only", true}}},
    };
    auto it = folders.find(path);
    return it == folders.end() ? std::vector<FolderEntry>{} : it->second;
}

TEST(Completion, CompletesAsAShellDoes) {
    struct Case {
        std::string typed, text;
        std::vector<std::string> matches;
    };
    const Case cases[] = {
        // The common prefix of the matches; a folder is marked with "/".
        {"a", "art", {"art/", "art.ans", "artist.cast"}},
        {"arti", "artist.cast", {"artist.cast"}},
        {"r", "rec.cast", {"rec.cast"}},
        // A folder that is the only match gets its "/".
        {"art/z", "art/zz/", {"zz/"}},
        {"art/f", "art/fl", {"flag.ans", "flood.ans"}},
        {"/abs/o", "/abs/only/", {"only/"}},
        // Nothing matches: unchanged; hidden files only when asked for.
        {"q", "q", {}},
        {"", "", {"art/", "art.ans", "artist.cast", "rec.cast"}},
        {".h", ".hidden", {".hidden"}},
        {"missing/x", "missing/x", {}},
        // "~" is the home folder (here /abs) and stays as typed.
        {"~/o", "~/only/", {"only/"}},
        {"~", "~/", {}},
    };
    for (const Case& c : cases) {
        Completion got = completeName(c.typed, pretend, "/abs");
        EXPECT_EQ(got.text, c.text) << c.typed;
        EXPECT_EQ(got.matches, c.matches) << c.typed;
    }
}

TEST(Completion, SaysWhyATabLeftTheNameAsItWas) {
    const std::pair<std::string, std::string> cases[] = {
        {"q", "no match"}, {"missing/x", "no match"}, {"art", "3 matches"}, {"art/fl", "2 matches"},
        {"a", ""},        // completed to "art"
        {"rec.cast", ""}, // the one match, already whole
    };
    for (const auto& [typed, note] : cases)
        EXPECT_EQ(completionNote(completeName(typed, pretend, "/abs"), typed), note) << typed;
}

TEST(Completion, ListsTheRealFileSystem) {
    TempDir dir;
    writeWholeFile(dir.path("one.ans"), "");
    ASSERT_EQ(mkdir(dir.path("sub").c_str(), 0755), 0);
    Completion got = completeName(dir.path("s"), listFolder);
    EXPECT_EQ(got.text, dir.path("sub/"));
    EXPECT_EQ(completeName(dir.path("o"), listFolder).text, dir.path("one.ans"));
}

TEST(Completion, MatchesFillColumnsAndSayWhatIsLeftOut) {
    std::vector<std::string> names = {"a", "bb", "ccc", "d", "e"};
    // Columns 5 wide ("ccc" and two spaces), 3 to a row of 16; filled column after column.
    EXPECT_EQ(matchColumns(names, 16, 10), (std::vector<std::string>{"a    ccc  e", "bb   d"}));
    // Only two rows for seven names: one row of names, then how many more there are.
    names.insert(names.end(), {"f", "g"});
    EXPECT_EQ(matchColumns(names, 16, 2), (std::vector<std::string>{"a    bb   ccc", "... and 4 more"}));
    EXPECT_TRUE(matchColumns({}, 16, 2).empty());
    // A name wider than the area is cut.
    EXPECT_EQ(matchColumns({std::string(30, 'x')}, 10, 2), (std::vector<std::string>{std::string(10, 'x')}));
}

} // namespace
