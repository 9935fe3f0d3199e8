// Art packs read in place: every format lists and reads back its entries,
// and hostile archives (over-large, encrypted, nested, badly named, cut off)
// are refused entry by entry without stopping the rest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "import/archive.h"
#include "import/input.h"
#include "import/recognise.h"
#include "import/source.h"
#include "tests/support/archive_files.h"
#include "tests/support/movie_files.h"

namespace {

// Sample art bytes shared by most cases; each read is compared with this string byte for byte.
const std::string ART = "\x1b[1;31mPACK ART\r\n";
// Content for FILE_ID.DIZ entries; the listing hands it back in its diz field.
const std::string DIZ = "A pack of our own\r\n";

// The entry named `name` among `entries`, or null.
const ArchiveEntry* find(const std::vector<ArchiveEntry>& entries, const std::string& name) {
    for (const ArchiveEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

// One format under test; `label` becomes the suffix of the generated test name.
struct FormatCase {
    const char* label;
    ArchiveKind kind;
};

class ArchiveFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ArchiveFormatTest, ListsEveryFileWithItsStartAndReadsEachBack) {
    // 10000 bytes, more than the 4096-byte head asked for, so this entry's head must be its first
    // 4096 bytes while the two short entries get their whole content as head.
    const std::string big(10000, 'x');
    const ArchiveContents contents = {{"FILE_ID.DIZ", DIZ}, {"art/one.ans", ART}, {"big.asc", big}};
    std::string bytes = makeArchive(GetParam().kind, contents);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(looksLikeArchive(bytes));

    ArchiveListing listing;
    std::string why;
    // 4096 is the most bytes of each entry kept as its head; `why` carries the reason on failure
    // and is printed with the assertion.
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << why;
    const std::vector<ArchiveEntry>& entries = listing.entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(listing.diz, DIZ);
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
    // An absent name is a failure with a fixed reason, not an empty read.
    EXPECT_FALSE(readArchiveEntryBytes(bytes, "missing.ans", read, why));
    EXPECT_EQ(why, "no such entry in the archive");
}

// Runs the same round trip once per format; the lambda turns each case's label into the test name,
// so a failure reads as .../Lha or .../Zip.
INSTANTIATE_TEST_SUITE_P(Formats, ArchiveFormatTest,
                         testing::Values(FormatCase{"Zip", ArchiveKind::Zip},
                                         FormatCase{"TarGz", ArchiveKind::TarGz},
                                         FormatCase{"SevenZip", ArchiveKind::SevenZip},
                                         FormatCase{"Lha", ArchiveKind::Lha}),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.label; });

TEST(Archive, HostileEntriesAreRefusedOneByOneAndTheRestStillReads) {
    // One byte over 64 MiB: (64 << 20) + 1 = 67108865 bytes; being all zeros it packs small, so
    // only the unpacked size trips the cap.
    const std::string overLarge((size_t(64) << 20) + 1, '\0');
    // A whole zip stored as an entry, to be flagged as a nested archive rather than opened.
    const std::string nested = makeArchive(ArchiveKind::Zip, {{"inner.ans", ART}});
    const ArchiveContents contents = {
        {"huge.ans", overLarge}, {"nested.zip", nested},  {"../up.ans", ART},
        {"/abs.ans", ART},       {"ctl\x1b[2J.ans", ART}, {"last.ans", ART},
    };
    // Names with "..", a leading slash and an escape sequence sit beside a plain one; the listing
    // must still hold all six.
    std::string bytes = makeArchive(ArchiveKind::Zip, contents);
    ArchiveListing listing;
    std::string why;
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << why;
    const std::vector<ArchiveEntry>& entries = listing.entries;
    ASSERT_EQ(entries.size(), contents.size());
    EXPECT_EQ(find(entries, "huge.ans")->problem, "larger than 64 MiB unpacked");
    EXPECT_EQ(find(entries, "nested.zip")->problem, "an archive inside an archive; not opened");
    std::string read;
    EXPECT_FALSE(readArchiveEntryBytes(bytes, "huge.ans", read, why));
    EXPECT_EQ(why, "larger than 64 MiB unpacked");
    // A refused read may leave partial bytes in `read`, but never more than the cap.
    EXPECT_LE(read.size(), MAX_SOURCE_BYTES);
    // Names are matched exactly, as text: nothing is looked up on disk.
    for (const char* name : {"../up.ans", "/abs.ans", "ctl\x1b[2J.ans", "last.ans"}) {
        ASSERT_TRUE(readArchiveEntryBytes(bytes, name, read, why)) << name << ": " << why;
        EXPECT_EQ(read, ART) << name;
    }
}

TEST(Archive, EncryptedEntriesAreRefusedWithTheirReason) {
    std::string bytes = makeArchive(ArchiveKind::Zip, {{"secret.ans", ART}}, "password");
    // makeArchive returns empty when the writer cannot encrypt; the test then fails outright
    // instead of passing untested.
    if (bytes.empty()) GTEST_FAIL() << "libarchive cannot write an encrypted zip here";
    ArchiveListing listing;
    std::string why, read;
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << why;
    const std::vector<ArchiveEntry>& entries = listing.entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].problem, "encrypted; not read");
    // No head is taken from an encrypted entry.
    EXPECT_EQ(entries[0].head, "");
    EXPECT_FALSE(readArchiveEntryBytes(bytes, "secret.ans", read, why));
    EXPECT_EQ(why, "encrypted; not read");
}

TEST(Archive, ACutOffArchiveShowsWhatCameBeforeTheCut) {
    const std::string noise = [] {
        std::string s;
        // A fixed linear congruential step keeping bits 16 to 23 of each state; the 20000 varied
        // bytes pack poorly, so second.ans stays bulky and halving the archive cuts into or past
        // it.
        for (uint32_t i = 0, x = 1; i < 20000; ++i) s += char((x = x * 1103515245 + 12345) >> 16);
        return s;
    }();
    for (ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::Lha}) {
        std::string bytes =
            makeArchive(kind, {{"first.ans", ART}, {"second.ans", noise}, {"third.ans", ART}});
        // Keeps the first half, as if a download stopped; first.ans, written first, lies wholly
        // before the cut.
        bytes.resize(bytes.size() / 2);
        ArchiveListing listing;
        std::string why, read;
        ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << int(kind) << ": " << why;
        ASSERT_GE(listing.entries.size(), 1u) << int(kind);
        EXPECT_EQ(listing.entries[0].name, "first.ans");
        // What the cut took away is counted, with the reason.
        EXPECT_EQ(listing.entries.size() + listing.leftOut, 3u) << int(kind);
        EXPECT_FALSE(listing.leftOutWhy.empty()) << int(kind);
        EXPECT_TRUE(readArchiveEntryBytes(bytes, "first.ans", read, why)) << int(kind) << ": " << why;
        EXPECT_FALSE(readArchiveEntryBytes(bytes, "third.ans", read, why)) << int(kind);
        EXPECT_FALSE(why.empty());
    }
    // A compressed stream cut off in its first block gives nothing, with the reason.
    std::string gz = makeArchive(ArchiveKind::TarGz, {{"first.ans", ART}, {"second.ans", noise}});
    gz.resize(gz.size() / 2);
    ArchiveListing cut;
    std::string cutWhy;
    // Either outcome is allowed: listing may succeed with what came through, but if it fails the
    // reason must be this exact text.
    if (!listArchiveBytes(gz, 4096, cut, cutWhy)) EXPECT_EQ(cutWhy, "truncated gzip input");
    ArchiveListing nothing;
    std::string why;
    // Bytes in no archive format make listing fail with a reason.
    EXPECT_FALSE(listArchiveBytes("not an archive at all", 4096, nothing, why));
    EXPECT_FALSE(why.empty());
}

TEST(Input, AnArchiveEntryIsNamedThroughItsArchiveAndImportedLikeAFile) {
    TempDir dir;
    writeWholeFile(dir.path("pack.zip"), makeArchive(ArchiveKind::Zip, {{"sub/one.ans", ART}}));
    Input input;
    std::string why;
    // A path running through the archive: "pack.zip" on disk, then "sub/one.ans" inside it.
    ASSERT_TRUE(readInput(dir.path("pack.zip/sub/one.ans"), input, why)) << why;
    EXPECT_EQ(input.bytes, ART);
    EXPECT_FALSE(readInput(dir.path("pack.zip/sub/two.ans"), input, why));
    EXPECT_EQ(why, "no such entry in the archive");
    // The folder does not exist, so the reason is the plain file one, not the archive one.
    EXPECT_FALSE(readInput(dir.path("missing/one.ans"), input, why));
    EXPECT_EQ(why, "no such file");

    ImportResult result;
    Recognition r;
    // The entry goes through recognition and import as a file would; fileBytes is its unpacked
    // size.
    ASSERT_TRUE(importRecognised(dir.path("pack.zip/sub/one.ans"), ImportSettings{}, result, r))
        << result.error;
    EXPECT_EQ(r.kind, SourceKind::Art);
    EXPECT_EQ(r.fileBytes, ART.size());
}

// Sets PATH to a folder whose every program a reader might start leaves a
// mark, for as long as it lives.
class OutsidePrograms {
  public:
    // Each named program gets a shell script in a fresh folder, and PATH becomes that folder
    // alone, so any program started by name is one of these scripts.
    OutsidePrograms() {
        const char* path = std::getenv("PATH");
        old_ = path ? path : "";
        for (const char* program : {"lrzip", "lzop", "grzip", "gzip", "bzip2", "xz", "lzma", "unxz", "zstd",
                                    "lz4", "uncompress", "lzip", "uudecode", "lrunzip"}) {
            std::string script = dir_.path(program);
            // The script appends to the "ran" file, then passes its input through with cat, so a
            // reader piping through it would still get bytes and the mark is the only sign.
            writeWholeFile(script, "#!/bin/sh\necho ran >>" + dir_.path("ran") + "\ncat\n");
            chmod(script.c_str(), 0755);
        }
        setenv("PATH", dir_.path("").c_str(), 1);
    }
    // Puts back the PATH saved at construction; an unset PATH comes back as an empty string.
    ~OutsidePrograms() { setenv("PATH", old_.c_str(), 1); }
    bool ran() const {
        struct stat st {};
        // The "ran" file exists only if some script started.
        return stat(dir_.path("ran").c_str(), &st) == 0;
    }

  private:
    TempDir dir_;
    std::string old_;
};

TEST(Archive, NoOutsideProgramRunsAndWhatNeedsOneIsRefusedWithItsReason) {
    const ArchiveContents art = {{"one.ans", ART}};
    std::vector<std::pair<ArchiveKind, std::string>> compressed;
    // Seven compressed tar kinds, each of which must list and read with no program started.
    for (ArchiveKind kind :
         {ArchiveKind::TarGz, ArchiveKind::TarBz2, ArchiveKind::TarXz, ArchiveKind::TarLzma,
          ArchiveKind::TarZstd, ArchiveKind::TarLz4, ArchiveKind::TarZ})
        compressed.emplace_back(kind, makeArchive(kind, art));
    // The starts of files that only an outside program reads.
    const struct {
        std::string bytes;
        const char* program;
    } outside[] = {
        {std::string("LRZI\0\x06", 6) + std::string(40, '\0'), "lrzip"},
        {std::string("\x89LZO\0\r\n\x1a\n\x10\x30\x20\xa0", 13) + std::string(40, '\0'), "lzop"},
        {std::string("GRZipII\0\x02\x04:)", 12) + std::string(40, '\0'), "grzip"},
    };
    // The zip holds one.ans plus one entry per outside format, four in all, each named after the
    // program it would need.
    ArchiveContents holding = art;
    for (const auto& o : outside) holding.emplace_back(std::string(o.program) + ".ans", o.bytes);
    const std::string pack = makeArchive(ArchiveKind::Zip, holding);

    // Built after every makeArchive call, so only listing and reading run under the substituted
    // PATH.
    OutsidePrograms programs;
    for (const auto& [kind, bytes] : compressed) {
        ASSERT_FALSE(bytes.empty()) << int(kind);
        ArchiveListing listing;
        std::string why, read;
        ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << int(kind) << ": " << why;
        ASSERT_EQ(listing.entries.size(), 1u) << int(kind);
        EXPECT_TRUE(readArchiveEntryBytes(bytes, "one.ans", read, why)) << int(kind) << ": " << why;
        EXPECT_EQ(read, ART) << int(kind);
    }
    ArchiveListing listing;
    std::string why;
    ASSERT_TRUE(listArchiveBytes(pack, 4096, listing, why)) << why;
    ASSERT_EQ(listing.entries.size(), 4u);
    for (const auto& o : outside) {
        const ArchiveEntry* e = find(listing.entries, std::string(o.program) + ".ans");
        ASSERT_NE(e, nullptr) << o.program;
        EXPECT_EQ(e->problem, std::string("compressed for ") + o.program + ", an outside program; not read");
        // Alone, such a file is no archive, and recognition says why.
        ArchiveListing alone;
        // Such bytes alone are no archive; recogniseBytes must give the same reason the zip
        // listing gave.
        EXPECT_FALSE(listArchiveBytes(o.bytes, 4096, alone, why)) << o.program;
        EXPECT_EQ(recogniseBytes(std::string("lone.") + o.program, o.bytes).why,
                  std::string("compressed for ") + o.program + ", an outside program; not read");
    }
    // Checked once at the end: any start in any format or entry leaves the mark.
    EXPECT_FALSE(programs.ran());
}

// Names as packs store them: flagged UTF-8 (read in any locale, the C
// locale of this test included), "./" before them, the same name twice,
// longer than a path may be, or folders deeper than a path may go. Each
// listed entry opens itself, by its place, and by its name through its archive.
TEST(Archive, EveryListedNameOpensItsOwnEntry) {
    // A 5004-byte name, and below one 1100 folders deep, 1100 × 7 + 8 = 7708 bytes.
    const std::string longName = std::string(5000, 'n') + ".ans";
    std::string deep;
    for (int i = 0; i < 1100; ++i) deep += "folder/";
    deep += "deep.ans";
    struct Case {
        ArchiveKind kind;
        std::string stored, listed;
    } cases[] = {
        {ArchiveKind::Zip, "caf\xc3\xa9 \xe6\xbc\xa2.ans", "caf\xc3\xa9 \xe6\xbc\xa2.ans"},
        {ArchiveKind::SevenZip, "caf\xc3\xa9 \xe6\xbc\xa2.ans", "caf\xc3\xa9 \xe6\xbc\xa2.ans"},
        {ArchiveKind::TarGz, "./dot.ans", "dot.ans"},
        {ArchiveKind::TarGz, longName, longName},
        {ArchiveKind::Zip, deep, deep},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The kind's number and the first 20 bytes of the name, enough to tell cases apart without
        // printing 7708 bytes.
        const std::string label = std::to_string(int(c.kind)) + " " + c.listed.substr(0, 20);
        // The same name twice: each is its own entry.
        std::string bytes =
            makeArchive(c.kind, {{"first.ans", ART}, {c.stored, "ONE " + ART}, {c.stored, "TWO " + ART}});
        ASSERT_FALSE(bytes.empty()) << label;
        ArchiveListing listing;
        std::string why, read;
        ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << label << ": " << why;
        ASSERT_EQ(listing.entries.size(), 3u) << label;
        for (size_t i : {1, 2}) {
            const ArchiveEntry& e = listing.entries[i];
            // For "./dot.ans" the listed name drops the "./"; the other names come back as stored.
            EXPECT_EQ(e.name, c.listed) << label;
            EXPECT_EQ(e.problem, "") << label;
            // Passing e.place reads the entry at that position, so the second duplicate returns
            // its own TWO content.
            ASSERT_TRUE(readArchiveEntryBytes(bytes, e.name, read, why, e.place)) << label << ": " << why;
            EXPECT_EQ(read, (i == 1 ? "ONE " : "TWO ") + ART) << label;
        }
        // By name, through the archive on disk, the first of that name.
        writeWholeFile(dir.path("pack"), bytes);
        Input input;
        ASSERT_TRUE(readInput(dir.path("pack/") + c.listed, input, why)) << label << ": " << why;
        // By name alone the first of the duplicates is read.
        EXPECT_EQ(input.bytes, "ONE " + ART) << label;
    }
}

// libarchive 3.6.2 loses its place in a solid 7z when it skips an entry
// whose size is a multiple of 64 KiB; every entry after one still reads.
TEST(Archive, ASolid7zReadsEveryEntryAfterOneOf64KiB) {
    // 64 << 10 = 65536 and 128 << 10 = 131072 bytes, one and two multiples of 64 KiB, each
    // followed by an entry that must still read.
    std::string bytes = makeArchive(ArchiveKind::SevenZip, {{"block.bin", std::string(64 << 10, 'b')},
                                                            {"second.ans", ART},
                                                            {"blocks.bin", std::string(128 << 10, 'c')},
                                                            {"fourth.ans", "FOURTH" + ART}});
    ArchiveListing listing;
    std::string why, read;
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << why;
    ASSERT_EQ(listing.entries.size(), 4u);
    for (const ArchiveEntry& e : listing.entries) EXPECT_EQ(e.problem, "") << e.name;
    // The listing took fourth.ans's head after passing both large entries, so it kept its place
    // through them.
    EXPECT_EQ(find(listing.entries, "fourth.ans")->head, "FOURTH" + ART);
    ASSERT_TRUE(readArchiveEntryBytes(bytes, "second.ans", read, why)) << why;
    EXPECT_EQ(read, ART);
    // Place 3 is fourth.ans, reached after skipping three entries, both large ones included.
    ASSERT_TRUE(readArchiveEntryBytes(bytes, "fourth.ans", read, why, 3)) << why;
    EXPECT_EQ(read, "FOURTH" + ART);
}

// A zip whose central directory survives a cut: the entries it lists past
// the end are counted as left out, with the reason.
TEST(Archive, DirectoryEntriesPastACutAreCounted) {
    const std::string noise = [] {
        std::string s;
        // The same generator with another seed and 30000 bytes, so second.ans reaches well past
        // byte 2000 once packed.
        for (uint32_t i = 0, x = 7; i < 30000; ++i) s += char((x = x * 1103515245 + 12345) >> 16);
        return s;
    }();
    std::string zip =
        makeArchive(ArchiveKind::Zip,
                    {{"first.ans", ART}, {"second.ans", noise}, {"third.ans", ART}, {"fourth.ans", ART}});
    // The end of central directory record; its bytes 16 to 19 hold, little-endian, where the
    // central directory starts.
    size_t end = zip.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    // Reads the four bytes at `at` as a little-endian number.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(zip[at])) | uint32_t(uint8_t(zip[at + 1])) << 8 |
               uint32_t(uint8_t(zip[at + 2])) << 16 | uint32_t(uint8_t(zip[at + 3])) << 24;
    };
    // Keeps the first 2000 bytes and appends the directory and end record; with a directory at
    // 40000, 38000 bytes go, while the directory's entries keep their old data offsets.
    size_t directory = u32(end + 16), cut = 2000;
    std::string cutZip = zip.substr(0, cut) + zip.substr(directory);
    // Sets the start-of-directory field, bytes 16 to 19 of the 22-byte end record (no archive
    // comment), to 2000, where the directory now lies.
    for (int i = 0; i < 4; ++i) cutZip[cutZip.size() - 22 + 16 + i] = char((cut >> (8 * i)) & 0xFF);
    ArchiveListing listing;
    std::string why, read;
    ASSERT_TRUE(listArchiveBytes(cutZip, 4096, listing, why)) << why;
    ASSERT_GE(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].name, "first.ans");
    EXPECT_TRUE(readArchiveEntryBytes(cutZip, "first.ans", read, why)) << why;
    // Each of the four is either listed (the cut one with its problem) or counted.
    EXPECT_EQ(listing.entries.size() + listing.leftOut, 4u);
    // At least third.ans and fourth.ans have their data beyond the cut.
    EXPECT_GE(listing.leftOut, 2u);
    EXPECT_FALSE(listing.leftOutWhy.empty());
}

// The entry's header says 10 bytes; its data unpacks to more than 64 MiB.
TEST(Archive, TheSizeCapHoldsWhenTheHeaderLies) {
    std::string zip =
        makeArchive(ArchiveKind::Zip, {{"liar.ans", std::string(MAX_SOURCE_BYTES + (1 << 20), ' ')}});
    ASSERT_FALSE(zip.empty());
    // Writes 10 as a four-byte little-endian size `offset` bytes into every record with that
    // signature; the search resumes four bytes on, so each record is changed once.
    auto setSize = [&](const char* signature, size_t offset) {
        for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 4))
            for (size_t i = 0; i < 4; ++i) zip[at + offset + i] = i == 0 ? char(10) : '\0';
    };
    setSize("PK\x01\x02", 24); // the central directory's unpacked size
    setSize("PK\x03\x04", 22); // the local header's
    setSize("PK\x07\x08", 12); // the data descriptor's
    ArchiveListing listing;
    std::string why, read;
    ASSERT_TRUE(listArchiveBytes(zip, 4096, listing, why)) << why;
    ASSERT_EQ(listing.entries.size(), 1u);
    // The listing reports the header's false 10 bytes; the cap is enforced while reading, not
    // taken from headers.
    EXPECT_EQ(listing.entries[0].size, 10u);
    EXPECT_FALSE(readArchiveEntryBytes(zip, "liar.ans", read, why));
    EXPECT_EQ(why, "larger than 64 MiB unpacked");
    // The read stops at the cap instead of unpacking the whole 65 MiB.
    EXPECT_LE(read.size(), MAX_SOURCE_BYTES);
}

// One listing keeps at most MAX_PACK_ENTRIES entries and counts the rest;
// a pack's FILE_ID.DIZ comes with the listing, its first 64 KiB only.
TEST(Archive, AListingIsBoundedAndCountsWhatItLeavesOut) {
    // A FILE_ID.DIZ three times the kept size; only its first MAX_DIZ_BYTES come back.
    ArchiveContents contents = {{"FILE_ID.DIZ", std::string(MAX_DIZ_BYTES * 3, 'd')}};
    // With the DIZ, MAX_PACK_ENTRIES + 5 entries in all, so five are left out.
    for (size_t i = 0; i < MAX_PACK_ENTRIES + 4; ++i) contents.emplace_back(std::to_string(i) + ".ans", ART);
    std::string bytes = makeArchive(ArchiveKind::TarGz, contents);
    ArchiveListing listing;
    std::string why;
    ASSERT_TRUE(listArchiveBytes(bytes, 4096, listing, why)) << why;
    EXPECT_EQ(listing.entries.size(), MAX_PACK_ENTRIES);
    EXPECT_EQ(listing.leftOut, 5u);
    EXPECT_EQ(listing.leftOutWhy, "more than 10000 entries or 8 MiB of names");
    EXPECT_EQ(listing.diz, std::string(MAX_DIZ_BYTES, 'd'));
    // entries[0] is FILE_ID.DIZ; its head is cut to the requested 4096 bytes though diz keeps more
    // of it.
    EXPECT_EQ(listing.entries[0].head.size(), 4096u);
}

TEST(Input, AFileLargerThanTheLimitIsRefusedUnread) {
    TempDir dir;
    writeWholeFile(dir.path("huge.ans"), "");
    // Grows the empty file to one byte over the cap without writing data, so only its size says it
    // is too large.
    ASSERT_EQ(truncate(dir.path("huge.ans").c_str(), off_t(MAX_SOURCE_BYTES + 1)), 0);
    Input input;
    std::string why;
    EXPECT_FALSE(readInput(dir.path("huge.ans"), input, why));
    EXPECT_EQ(why, "larger than 64 MiB");
    // No buffer sized to the file was reserved: the refusal comes from the size before any read.
    EXPECT_EQ(input.bytes.capacity() < 4096, true);
}

} // namespace
