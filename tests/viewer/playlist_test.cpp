// The list of files: moving through it past files that fail, its ends, a
// file opened from outside it, and what a folder contributes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "movie/movie.h"
#include "movie/writer.h"
#include "tests/support/archive_files.h"
#include "tests/support/movie_files.h"
#include "viewer/open_typed.h"
#include "viewer/playlist.h"
#include "viewer/warning_log.h"

namespace {

// Each listed address as "FILE" or "ARCHIVE/ENTRY".
std::vector<std::string> wholeNames(const Listing& listing) {
    std::vector<std::string> names;
    for (const SourceAddress& a : listing.entries) names.push_back(a.whole());
    return names;
}

class PlaylistTest : public testing::Test {
  protected:
    void SetUp() override {
        writeWholeFile(dir.path("one.cmv"), serializeMovie(sampleMovie(1, 80, 25)));
        writeWholeFile(dir.path("bad.cmv"), "nonsense");
        writeWholeFile(dir.path("worse.cmv"), "nonsense too");
        writeWholeFile(dir.path("three.ans"), "\x1b[1;31mthree");
        ASSERT_EQ(mkdir(dir.path("pack").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.path("pack/sub").c_str(), 0755), 0);
        writeWholeFile(dir.path("pack/b.cast"),
                       "{\"version\": 2, \"width\": 80, \"height\": 24}\n[0.1, \"o\", \"x\"]\n");
        writeWholeFile(dir.path("pack/a.diz"), "about");
        writeWholeFile(dir.path("pack/c.txt"), "not a description");
        writeWholeFile(dir.path("pack/.hidden.ans"), "");
        writeWholeFile(dir.path("pack/sub/deep.ans"), "");
    }
    TempDir dir;
    std::unique_ptr<Movie> movie = std::make_unique<Movie>();
    ImportSettings settings;
};

TEST_F(PlaylistTest, StepsPastFailuresAndStopsAtTheEnds) {
    Playlist list;
    list.build({dir.path("one.cmv"), dir.path("bad.cmv"), dir.path("worse.cmv"), dir.path("three.ans")});
    std::string message;
    ASSERT_TRUE(list.openFrom(*movie, 0, +1, settings, message)) << message;
    EXPECT_EQ(list.fileLine(), "1/4 one.cmv");
    EXPECT_EQ(message, "");

    // ">" skips both bad files; the first one's reason is the message.
    ASSERT_TRUE(list.step(*movie, +1, settings, message));
    EXPECT_EQ(list.fileLine(), "4/4 three.ans (2 skipped)");
    EXPECT_EQ(message.rfind(dir.path("bad.cmv") + ": ", 0), 0u) << message;
    EXPECT_EQ(list.opened()->kind, SourceKind::Art);

    // The end: nothing changes and nothing is said.
    message = "unchanged";
    EXPECT_FALSE(list.step(*movie, +1, settings, message));
    EXPECT_EQ(message, "unchanged");
    EXPECT_EQ(list.fileLine(), "4/4 three.ans (2 skipped)");

    // "<" skips them again backwards; each failure is recorded once.
    ASSERT_TRUE(list.step(*movie, -1, settings, message));
    EXPECT_EQ(list.fileLine(), "1/4 one.cmv (2 skipped)");
    EXPECT_EQ(message.rfind(dir.path("worse.cmv") + ": ", 0), 0u) << message;
    EXPECT_EQ(list.failures().size(), 2u);
    EXPECT_FALSE(list.step(*movie, -1, settings, message));
}

TEST_F(PlaylistTest, AFileFromOutsideTheListShowsByNameAndTheListGoesOnFromWhereItWas) {
    Playlist list;
    list.build({dir.path("one.cmv"), dir.path("three.ans")});
    std::string message;
    ASSERT_TRUE(list.openFrom(*movie, 0, +1, settings, message));
    OpenedFile other;
    ASSERT_TRUE(openFile(*movie, dir.path("pack/a.diz"), settings, other, message)) << message;
    list.leave();
    list.setOpened(other);
    EXPECT_EQ(list.fileLine(), "a.diz");
    ASSERT_TRUE(list.step(*movie, +1, settings, message));
    EXPECT_EQ(list.fileLine(), "2/2 three.ans");

    // A single file is no list: no file line.
    Playlist single;
    single.build({dir.path("one.cmv")});
    ASSERT_TRUE(single.openFrom(*movie, 0, +1, settings, message));
    EXPECT_FALSE(single.isList());
    EXPECT_EQ(single.fileLine(), "");
}

TEST_F(PlaylistTest, AFolderGivesItsRecognisedFilesByName) {
    Listing listing;
    std::string why;
    // A movie the reader refuses is listed, to fail with its reason when shown.
    writeWholeFile(dir.path("pack/cut.cmv"), serializeMovie(sampleMovie(1, 80, 25)).substr(0, 100));
    ASSERT_TRUE(folderEntries(dir.path("pack/"), listing, why)) << why;
    EXPECT_EQ(wholeNames(listing), (std::vector<std::string>{dir.path("pack/a.diz"), dir.path("pack/b.cast"),
                                                             dir.path("pack/cut.cmv")}));
    EXPECT_FALSE(folderEntries(dir.path("missing"), listing, why));
    EXPECT_EQ(why, "no such file");

    Playlist list;
    list.build({dir.path("pack")});
    EXPECT_TRUE(list.isList());
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(PlaylistTest, APackGivesItsEntriesByNameEscapedAndSkipsWhatCannotBeRead) {
    const std::string art = "\x1b[1;31mart";
    const std::string diz = "OUR PACK\r\n";
    writeWholeFile(
        dir.path("pack.zip"),
        makeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", diz},
                                       {"b/two.ans", art},
                                       {"a/one.ans", art},
                                       {"inner.zip", makeArchive(ArchiveKind::Zip, {{"x.ans", art}})},
                                       {"../up.ans", art},
                                       {"ctl\x1b[2J.ans", art},
                                       {"notes.txt", "plain words"}}));
    Listing listing;
    std::string why;
    ASSERT_TRUE(archiveEntries(dir.path("pack.zip"), listing, why)) << why;
    const std::string pack = dir.path("pack.zip/");
    EXPECT_EQ(wholeNames(listing),
              (std::vector<std::string>{pack + "../up.ans", pack + "FILE_ID.DIZ", pack + "a/one.ans",
                                        pack + "b/two.ans", pack + "ctl\x1b[2J.ans"}));

    Playlist list;
    list.build({dir.path("pack.zip")});
    std::string message;
    ASSERT_TRUE(list.openFrom(*movie, 0, +1, settings, message)) << message;
    EXPECT_EQ(list.fileLine(), "1/5 pack.zip/../up.ans");
    EXPECT_EQ(list.opened()->packDiz, diz);
    ASSERT_TRUE(list.openFrom(*movie, 4, +1, settings, message)) << message;
    EXPECT_EQ(list.fileLine(), "5/5 pack.zip/ctl\\x1B[2J.ans");
    // Nothing from the pack reached the disk.
    struct stat st {};
    EXPECT_NE(stat(dir.path("up.ans").c_str(), &st), 0);

    // An encrypted entry is listed by its name and skipped, with its reason, when reached.
    writeWholeFile(dir.path("secret.zip"), makeArchive(ArchiveKind::Zip, {{"s\x07.ans", art}}, "password"));
    Playlist secret;
    secret.build({dir.path("secret.zip")});
    ASSERT_EQ(secret.size(), 1u);
    EXPECT_FALSE(secret.openFrom(*movie, 0, +1, settings, message));
    EXPECT_EQ(message, dir.path("secret.zip/s\\x07.ans: encrypted; not read"));
}

// Every entry of a pack is reachable: the same name twice (each opens
// itself), a flagged UTF-8 name, a tar's "./NAME"; one that cannot be read is
// listed and counted as skipped, and so are those past the listing's limit.
TEST_F(PlaylistTest, EveryEntryOfAPackIsListedAndOpensItselfOrCountsAsSkipped) {
    const std::string art = "\x1b[1;31mart";
    writeWholeFile(dir.path("twice.zip"),
                   makeArchive(ArchiveKind::Zip,
                               {{"a.ans", art}, {"a.ans", art + " longer"}, {"caf\xc3\xa9.ans", art + "!"}}));
    Playlist list;
    list.build({dir.path("twice.zip")});
    ASSERT_EQ(list.size(), 3u);
    std::string message;
    std::vector<uint64_t> sizes;
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(list.openFrom(*movie, i, +1, settings, message)) << message;
        sizes.push_back(list.opened()->bytes);
    }
    EXPECT_EQ(sizes, (std::vector<uint64_t>{art.size(), art.size() + 7, art.size() + 1}));
    EXPECT_EQ(list.fileLine(), "3/3 twice.zip/caf\xc3\xa9.ans");

    writeWholeFile(dir.path("dots.tar"), makeArchive(ArchiveKind::Tar, {{"./dot.ans", art}}));
    Listing listing;
    std::string why;
    ASSERT_TRUE(archiveEntries(dir.path("dots.tar"), listing, why)) << why;
    EXPECT_EQ(wholeNames(listing), std::vector<std::string>{dir.path("dots.tar/dot.ans")});
    ASSERT_TRUE(
        openFile(*movie, dir.path("dots.tar/dot.ans"), settings, *std::make_unique<OpenedFile>(), message))
        << message;

    // An encrypted entry, whatever its name says, is skipped with its reason; so are entries past the limit.
    ArchiveContents many = {{"readme.exe", "MZ"}};
    for (size_t i = 0; i < MAX_PACK_ENTRIES + 1; ++i)
        many.emplace_back("art" + std::to_string(i) + ".ans", art);
    writeWholeFile(dir.path("secret.zip"), makeArchive(ArchiveKind::Zip, {{"readme.exe", "MZ"}}, "password"));
    writeWholeFile(dir.path("many.tgz"), makeArchive(ArchiveKind::TarGz, many));
    Playlist skipping;
    skipping.build({dir.path("secret.zip"), dir.path("many.tgz")});
    EXPECT_EQ(skipping.size(), MAX_PACK_ENTRIES + 1);
    ASSERT_TRUE(skipping.openFrom(*movie, 0, +1, settings, message));
    EXPECT_EQ(message, dir.path("secret.zip/readme.exe: encrypted; not read"));
    EXPECT_EQ(skipping.fileLine(), "2/10001 many.tgz/art0.ans (2 skipped)");
    EXPECT_EQ(skipping.failures().front(),
              dir.path("many.tgz") + ": 1 left out: more than 10000 entries or 8 MiB of names");
}

// A pack that cannot be read at all says why, from the command line and from "g".
TEST_F(PlaylistTest, AnUnreadablePackSaysWhy) {
    writeWholeFile(dir.path("hidden.7z"), makeHeaderEncrypted7z());
    Playlist list;
    list.build({dir.path("hidden.7z")});
    ASSERT_EQ(list.failures().size(), 1u);
    const std::string reason = list.failures()[0];
    EXPECT_EQ(reason.rfind(dir.path("hidden.7z: "), 0), 0u) << reason;
    EXPECT_NE(reason.find("encrypted"), std::string::npos) << reason;
    std::string message;
    EXPECT_FALSE(openTyped("~/hidden.7z", *movie, list, settings, message, dir.path("")));
    EXPECT_EQ(message, "~/hidden.7z" + reason.substr(dir.path("hidden.7z").size()));
}

// A pack's FILE_ID.DIZ is read with its listing, once, and only its start.
TEST_F(PlaylistTest, APacksDescriptionIsReadOnceWithItsListing) {
    const std::string art = "\x1b[1;31mart";
    writeWholeFile(dir.path("pack.zip"),
                   makeArchive(ArchiveKind::Zip,
                               {{"FILE_ID.DIZ", std::string(1 << 20, 'D')}, {"a.ans", art}, {"b.ans", art}}));
    Playlist list;
    list.build({dir.path("pack.zip")});
    // The pack changes under the list: the entries opened later come from it, the description does not.
    writeWholeFile(
        dir.path("pack.zip"),
        makeArchive(ArchiveKind::Zip, {{"FILE_ID.DIZ", "CHANGED"}, {"a.ans", art}, {"b.ans", art}}));
    std::string message;
    ASSERT_TRUE(list.openFrom(*movie, 1, +1, settings, message)) << message;
    EXPECT_EQ(list.fileLine(), "2/3 pack.zip/a.ans");
    EXPECT_EQ(list.opened()->packDiz, std::string(MAX_DIZ_BYTES, 'D'));
}

// The smallest movie, with no cues and no strings, is known by its content
// in a folder, whatever its name.
TEST(FolderEntries, TheSmallestMovieIsRecognised) {
    TempDir dir;
    for (int32_t frames : {0, 1}) {
        MovieData m;
        m.frameCount = frames;
        m.frames.resize(size_t(frames));
        writeWholeFile(dir.path("smallest" + std::to_string(frames)), serializeMovie(m));
    }
    Listing listing;
    std::string why;
    ASSERT_TRUE(folderEntries(dir.path(""), listing, why)) << why;
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_EQ(listing.entries[0].file, dir.path("smallest0"));
}

TEST(WarningsMessage, TheFirstAndHowManyMore) {
    EXPECT_EQ(warningsMessage({}), "");
    EXPECT_EQ(warningsMessage({"a"}), "a");
    EXPECT_EQ(warningsMessage({"a", "b", "c"}), "a (+2 more)");
}

} // namespace

namespace {

// What "g" opens: a failure keeps the movie whole (frames, cues, strings)
// and names what was typed; a folder becomes the list.
TEST_F(PlaylistTest, TheLoadPromptOpensWhatTheCommandLineOpensAndAFailureLosesNothing) {
    Playlist list;
    std::string message;
    ASSERT_TRUE(openTyped(dir.path("one.cmv"), *movie, list, settings, message, ""));
    MovieData before = sampleMovie(1, 80, 25);
    ASSERT_EQ(mkdir(dir.path("empty").c_str(), 0755), 0);
    ASSERT_FALSE(movie->cues.empty());

    struct Case {
        std::string typed, message;
    } failures[] = {
        {"~/nothere.json", "~/nothere.json: no such file"},
        {dir.path("nothere"), dir.path("nothere") + ": no such file"},
        {"~/bad", "~/bad.cmv: "}, // completed to bad.cmv, which the reader refuses
        {"~/empty", "~/empty: holds no file the viewer opens"},
    };
    for (const Case& c : failures) {
        EXPECT_FALSE(openTyped(c.typed, *movie, list, settings, message, dir.path(""))) << c.typed;
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(movie->cues.size(), before.cues.size()) << c.typed;
        EXPECT_EQ(movie->stringTable1.entries, before.stringTable1.entries) << c.typed;
        EXPECT_EQ(std::memcmp(&movie->frames[0], &before.frames[0], sizeof(Frame)), 0) << c.typed;
    }
    EXPECT_FALSE(list.isList());

    ASSERT_TRUE(openTyped("~/pack", *movie, list, settings, message, dir.path(""))) << message;
    EXPECT_EQ(list.fileLine(), "1/2 a.diz");
    // Failures of every list stay for the report at the end.
    EXPECT_EQ(list.failures().back(), dir.path("/empty") + ": holds no file the viewer opens");

    // A single file leaves the folder's list; ">" goes on from where the list was.
    ASSERT_TRUE(openTyped("~/three.ans", *movie, list, settings, message, dir.path(""))) << message;
    EXPECT_FALSE(list.position());
    EXPECT_EQ(list.fileLine(), "three.ans");
    ASSERT_TRUE(list.step(*movie, +1, settings, message)) << message;
    EXPECT_EQ(list.fileLine(), "2/2 b.cast");

    // A pack opens as the command line opens it: a list of its entries.
    writeWholeFile(dir.path("pack.zip"),
                   makeArchive(ArchiveKind::Zip, {{"x.ans", "\x1b[1mx"}, {"y.ans", "y"}}));
    ASSERT_TRUE(openTyped("~/pack.zip", *movie, list, settings, message, dir.path(""))) << message;
    EXPECT_EQ(list.fileLine(), "1/2 pack.zip/x.ans");
}

} // namespace

namespace {

TEST(WarningLog, EachWarningOnceAsNameWarningText) {
    OpenedFile rec{"r.cast", SourceKind::Asciicast, 1, {"r.cast: warning: line 1: the terminal is 100 x 30"}};
    OpenedFile art{
        "a.ans", SourceKind::Art, 1, {"a.ans: 2 cells have a bright background", "the scroll needs 3"}};
    WarningLog log;
    log.note(rec);
    log.note(art);
    log.note(rec);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"r.cast: warning: line 1: the terminal is 100 x 30",
                                                     "a.ans: warning: 2 cells have a bright background",
                                                     "a.ans: warning: the scroll needs 3"}));
}

} // namespace
