// Art packs read in place: every format lists and reads back its entries,
// and hostile archives (over-large, encrypted, nested, badly named, cut off)
// are refused entry by entry without stopping the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/archive.h"
#include "import/input.h"
#include "import/recognise.h"
#include "import/source.h"
#include "tests/support/archive_files.h"
#include "tests/support/movie_files.h"

namespace {

const std::string ART = "\x1b[1;31mPACK ART\r\n";
const std::string DIZ = "A pack of our own\r\n";

// The entry named `name` among `entries`, or null.
const ArchiveEntry* find(const std::vector<ArchiveEntry>& entries, const std::string& name) {
    for (const ArchiveEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

struct FormatCase {
    const char* label;
    ArchiveKind kind;
};

class ArchiveFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ArchiveFormatTest, ListsEveryFileWithItsStartAndReadsEachBack) {
    const std::string big(10000, 'x');
    const ArchiveContents contents = {{"FILE_ID.DIZ", DIZ}, {"art/one.ans", ART}, {"big.asc", big}};
    std::string bytes = makeArchive(GetParam().kind, contents);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(looksLikeArchive(bytes));

    std::vector<ArchiveEntry> entries;
    std::string why;
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, entries, why)) << why;
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& [name, content] : contents) {
        const ArchiveEntry* e = find(entries, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->problem, "") << name;
        EXPECT_EQ(e->size, content.size()) << name;
        EXPECT_EQ(e->head, content.substr(0, 4096)) << name;
        std::string read;
        ASSERT_TRUE(readArchiveEntryBytes(bytes, name, read, why)) << name << ": " << why;
        EXPECT_EQ(read, content) << name;
    }
    std::string read;
    EXPECT_FALSE(readArchiveEntryBytes(bytes, "missing.ans", read, why));
    EXPECT_EQ(why, "no such entry in the archive");
}

INSTANTIATE_TEST_SUITE_P(Formats, ArchiveFormatTest,
                         testing::Values(FormatCase{"Zip", ArchiveKind::Zip},
                                         FormatCase{"TarGz", ArchiveKind::TarGz},
                                         FormatCase{"SevenZip", ArchiveKind::SevenZip},
                                         FormatCase{"Lha", ArchiveKind::Lha}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.label; });

TEST(Archive, HostileEntriesAreRefusedOneByOneAndTheRestStillReads) {
    const std::string overLarge((size_t(64) << 20) + 1, '\0');
    const std::string nested = makeArchive(ArchiveKind::Zip, {{"inner.ans", ART}});
    const ArchiveContents contents = {
        {"huge.ans", overLarge}, {"nested.zip", nested},  {"../up.ans", ART},
        {"/abs.ans", ART},       {"ctl\x1b[2J.ans", ART}, {"last.ans", ART},
    };
    std::string bytes = makeArchive(ArchiveKind::Zip, contents);
    std::vector<ArchiveEntry> entries;
    std::string why;
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, entries, why)) << why;
    ASSERT_EQ(entries.size(), contents.size());
    EXPECT_EQ(find(entries, "huge.ans")->problem, "larger than 64 MiB unpacked");
    EXPECT_EQ(find(entries, "nested.zip")->problem, "an archive inside an archive; not opened");
    std::string read;
    EXPECT_FALSE(readArchiveEntryBytes(bytes, "huge.ans", read, why));
    EXPECT_EQ(why, "larger than 64 MiB unpacked");
    EXPECT_LE(read.size(), MAX_SOURCE_BYTES);
    // Names are matched exactly, as text: nothing is looked up on disk.
    for (const char* name : {"../up.ans", "/abs.ans", "ctl\x1b[2J.ans", "last.ans"}) {
        ASSERT_TRUE(readArchiveEntryBytes(bytes, name, read, why)) << name << ": " << why;
        EXPECT_EQ(read, ART) << name;
    }
}

TEST(Archive, EncryptedEntriesAreRefusedWithTheirReason) {
    std::string bytes = makeArchive(ArchiveKind::Zip, {{"secret.ans", ART}}, "password");
    if (bytes.empty()) GTEST_FAIL() << "libarchive cannot write an encrypted zip here";
    std::vector<ArchiveEntry> entries;
    std::string why, read;
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, entries, why)) << why;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].problem, "encrypted; not read");
    EXPECT_EQ(entries[0].head, "");
    EXPECT_FALSE(readArchiveEntryBytes(bytes, "secret.ans", read, why));
    EXPECT_EQ(why, "encrypted; not read");
}

TEST(Archive, ACutOffArchiveShowsWhatCameBeforeTheCut) {
    const std::string noise = [] {
        std::string s;
        for (uint32_t i = 0, x = 1; i < 20000; ++i) s += char((x = x * 1103515245 + 12345) >> 16);
        return s;
    }();
    for (ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::Lha}) {
        std::string bytes = makeArchive(kind, {{"first.ans", ART}, {"second.ans", noise}, {"third.ans", ART}});
        bytes.resize(bytes.size() / 2);
        std::vector<ArchiveEntry> entries;
        std::string why, read;
        ASSERT_TRUE(listArchiveBytes(bytes, 4096, entries, why)) << int(kind) << ": " << why;
        ASSERT_GE(entries.size(), 1u) << int(kind);
        EXPECT_EQ(entries[0].name, "first.ans");
        EXPECT_TRUE(readArchiveEntryBytes(bytes, "first.ans", read, why)) << int(kind) << ": " << why;
        EXPECT_FALSE(readArchiveEntryBytes(bytes, "third.ans", read, why)) << int(kind);
        EXPECT_FALSE(why.empty());
    }
    // A compressed stream cut off in its first block gives nothing, with the reason.
    std::string gz = makeArchive(ArchiveKind::TarGz, {{"first.ans", ART}, {"second.ans", noise}});
    gz.resize(gz.size() / 2);
    std::vector<ArchiveEntry> cut;
    std::string cutWhy;
    if (!listArchiveBytes(gz, 4096, cut, cutWhy)) EXPECT_EQ(cutWhy, "truncated gzip input");
    std::vector<ArchiveEntry> entries;
    std::string why;
    EXPECT_FALSE(listArchiveBytes("not an archive at all", 4096, entries, why));
    EXPECT_FALSE(why.empty());
}

TEST(Input, AnArchiveEntryIsNamedThroughItsArchiveAndImportedLikeAFile) {
    TempDir dir;
    writeWholeFile(dir.path("pack.zip"), makeArchive(ArchiveKind::Zip, {{"sub/one.ans", ART}}));
    Input input;
    std::string why;
    ASSERT_TRUE(readInput(dir.path("pack.zip/sub/one.ans"), input, why)) << why;
    EXPECT_EQ(input.bytes, ART);
    EXPECT_FALSE(readInput(dir.path("pack.zip/sub/two.ans"), input, why));
    EXPECT_EQ(why, "no such entry in the archive");
    EXPECT_FALSE(readInput(dir.path("missing/one.ans"), input, why));
    EXPECT_EQ(why, "no such file");

    ImportResult result;
    Recognition r;
    ASSERT_TRUE(importRecognised(dir.path("pack.zip/sub/one.ans"), ImportSettings{}, result, r))
        << result.error;
    EXPECT_EQ(r.kind, SourceKind::Art);
    EXPECT_EQ(r.fileBytes, ART.size());
}

TEST(Input, AFileLargerThanTheLimitIsRefusedUnread) {
    TempDir dir;
    writeWholeFile(dir.path("huge.ans"), "");
    ASSERT_EQ(truncate(dir.path("huge.ans").c_str(), off_t(MAX_SOURCE_BYTES + 1)), 0);
    Input input;
    std::string why;
    EXPECT_FALSE(readInput(dir.path("huge.ans"), input, why));
    EXPECT_EQ(why, "larger than 64 MiB");
    EXPECT_EQ(input.bytes.capacity() < 4096, true);
}

} // namespace
