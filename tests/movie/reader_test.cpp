/*
 * Builds movie files in memory or in a temporary directory and checks the format from both sides.
 * serializeMovie must place each field where SampleLayout says, and parseMovie must read it back,
 * reject bad counts and truncated input by naming the field and byte offset, and ignore trailing
 * bytes. The ByteSource test checks that a file source and a memory source reach the same offsets
 * when they skip. MovieLoadTest loads real files through Movie::load, which keeps frames beyond
 * the new count and, on any failure, clears only the cues.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "movie/movie.h"
#include "movie/reader.h"
#include "movie/writer.h"
#include "platform/file.h"
#include "tests/support/movie_files.h"

namespace {

// Parses `bytes` from memory; on failure the error is left in `error`.
bool parseBytes(const std::string& bytes, MovieData& out, ParseError* error = nullptr) {
    MemorySource source(bytes.data(), bytes.size());
    return parseMovie(source, out, error);
}

// Offsets of the sections of serializeMovie(sampleMovie(2, ...)): two frames,
// two cues, table 1 = {"alphaN", null}, table 2 = {"z"}.
struct SampleLayout {
    // Each offset follows from the one before. A 4-byte count comes before the cues and before
    // each table, and each string entry has a 2-byte length before its text, so the null entry of
    // table 1 takes just those 2 bytes. With a 12-byte header, 8000-byte frames and 18-byte cues,
    // the cue count sits at 16012, table 1 at 16052, table 2 at 16066 and the end at 16073.
    static constexpr size_t frames = HEADER_BYTES;
    static constexpr size_t secondFrame = frames + FRAME_BYTES;
    static constexpr size_t cueCount = frames + 2 * FRAME_BYTES;
    static constexpr size_t cues = cueCount + 4;
    static constexpr size_t secondCue = cues + CUE_BYTES;
    static constexpr size_t table1 = cues + 2 * CUE_BYTES;
    static constexpr size_t table1Entry0Text = table1 + 4 + 2;
    static constexpr size_t table1Entry1 = table1Entry0Text + 6;
    static constexpr size_t table2 = table1Entry1 + 2;
    static constexpr size_t table2Entry0Text = table2 + 4 + 2;
    static constexpr size_t end = table2Entry0Text + 1;
};

bool sameFrames(const Movie& a, const Movie& b) {
    // Compares the whole fixed frame array, not just the first frameCount frames, so frames kept
    // beyond the count are compared too.
    return std::memcmp(a.frames, b.frames, sizeof a.frames) == 0;
}

TEST(MovieWriterTest, PlacesEveryFieldWhereTheFormatSays) {
    MovieData m = sampleMovie(2, 40, 10);
    std::string bytes = serializeMovie(m);
    ASSERT_EQ(bytes.size(), SampleLayout::end);

    // The header is the frame count, width and height as three 32-bit fields, 12 bytes in all.
    std::string header;
    appendI32(header, 2);
    appendI32(header, 40);
    appendI32(header, 10);
    EXPECT_EQ(bytes.substr(0, 12), header);
    // Frames are column after column: (row 3, col 2) of frame 1.
    const Cell& cell = m.frames[1].at(3, 2);
    // A frame is stored column by column at 100 bytes a column (25 rows of 4-byte cells: ch, fg,
    // bg, bright), whatever the movie's own width and height. Column 2 therefore starts 200 bytes
    // in, and row 3 is 12 bytes further on.
    size_t at = SampleLayout::secondFrame + 2 * 100 + 3 * 4;
    EXPECT_EQ(bytes.substr(at, 4),
              std::string({char(cell.ch), char(cell.fg), char(cell.bg), char(cell.bright)}));

    // A cue takes 18 bytes: frame and the three aux fields are 16-bit, start and end are 32-bit,
    // and flags is 16-bit.
    std::string cue;
    appendI16(cue, -1);    // frame
    appendI32(cue, -5);    // start
    appendI32(cue, 70000); // end
    appendI16(cue, -1);    // aux0..aux2 keep their creation value
    appendI16(cue, -1);
    appendI16(cue, -1);
    appendI16(cue, int16_t(0x8002)); // flags
    EXPECT_EQ(bytes.substr(SampleLayout::secondCue, CUE_BYTES), cue);

    // Runs from table 1 to the end of the file. The null entry is written as a length of 0 with no
    // text, and nothing follows table 2.
    std::string tables;
    appendI32(tables, 2);
    appendI16(tables, 6);
    tables += "alpha0";
    appendI16(tables, 0);
    appendI32(tables, 1);
    appendI16(tables, 1);
    tables += "z";
    EXPECT_EQ(bytes.substr(SampleLayout::table1), tables);
}

TEST(MovieWriterTest, RoundTripsThroughTheReader) {
    MovieData m = sampleMovie(3, 17, 4, 5);
    // The entry holds NUL bytes and bytes above 0x7F, and the 13 also takes in the literal's
    // closing NUL. Lengths must therefore come from the length field, never from a terminator.
    m.stringTable1.entries.push_back(std::string("nul\0inside\xff\x80", 13));
    m.stringTable2.entries.push_back(std::nullopt);
    // Each field sits at an extreme of its type, with flags at 0xFFFF, so any sign or width
    // mismatch between writer and reader shows up.
    Cue extreme{INT16_MIN, INT32_MIN, INT32_MAX, INT16_MAX, 0, INT16_MIN, 0xFFFF};
    m.cues.push_back(extreme);

    MovieData back;
    ASSERT_TRUE(parseBytes(serializeMovie(m), back));
    EXPECT_EQ(back.frameCount, 3);
    EXPECT_EQ(back.width, 17u);
    EXPECT_EQ(back.height, 4u);
    ASSERT_EQ(back.frames.size(), 3u);
    EXPECT_EQ(std::memcmp(back.frames.data(), m.frames.data(), 3 * FRAME_BYTES), 0);
    EXPECT_EQ(back.cues, m.cues);
    EXPECT_EQ(back.stringTable1, m.stringTable1);
    EXPECT_EQ(back.stringTable2, m.stringTable2);
}

TEST(MovieWriterTest, CutsTextLongerThanALengthFieldCanSay) {
    MovieData m = sampleMovie(0, 80, 25);
    // The 2-byte signed length field can hold at most 32767, so the writer keeps only the first
    // 32767 bytes, and the file still parses.
    m.stringTable1.entries = {std::string(40000, 'q')};
    MovieData back;
    ASSERT_TRUE(parseBytes(serializeMovie(m), back));
    EXPECT_EQ(back.stringTable1.entries.at(0), std::string(32767, 'q'));
}

// Skipping passes over bytes in the buffer and beyond it alike, for a file
// (which seeks past what it has not read) and for memory.
TEST(ByteSourceTest, SkipLandsWhereReadingWouldHave) {
    std::string bytes(200000, '\0');
    // Byte i is i*7 mod 251, so any two offsets less than 251 apart hold different bytes, and a
    // read from a shifted offset shows.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
    TempDir dir;
    writeWholeFile(dir.path("bytes"), bytes);
    File file;
    ASSERT_TRUE(file.open(dir.path("bytes").c_str(), File::Mode::ReadOnly));
    FileSource fromFile(file);
    MemorySource fromMemory(bytes.data(), bytes.size());
    // Both sources run the same steps. Skipping 10 lands at 10; after a 3-byte read, skipping
    // 150000 lands at 150013; after 3 more bytes, skipping 49984 lands at 200000, the end, where
    // the loop stops without reading.
    for (ByteSource* source : std::initializer_list<ByteSource*>{&fromFile, &fromMemory}) {
        char got[3];
        // Within the first buffer, then far past it, then to the very end.
        for (uint64_t skip : {uint64_t(10), uint64_t(150000), uint64_t(49984)}) {
            uint64_t at = source->offset() + skip;
            ASSERT_TRUE(source->skip(skip));
            ASSERT_EQ(source->offset(), at);
            if (at + 3 > bytes.size()) break;
            ASSERT_TRUE(source->read(got, 3));
            EXPECT_EQ(std::string(got, 3), bytes.substr(size_t(at), 3)) << "after skipping " << skip;
        }
        // Skipping exactly to the end succeeds, but a single byte beyond it fails.
        EXPECT_EQ(source->remaining(), 0u);
        EXPECT_FALSE(source->skip(1)) << "past the end";
    }
}

TEST(MovieReaderTest, StringEntryLengthsZeroAndNegativeTakeOnlyTheirLengthField) {
    std::string bytes;
    // A header for zero frames, so the cue count follows directly at byte 12.
    appendI32(bytes, 0);
    appendI32(bytes, 80);
    appendI32(bytes, 25);
    appendI32(bytes, 0); // cues
    // Three entries: lengths 0 and -1 each read as null, then the 5-byte "hello".
    appendI32(bytes, 3);
    appendI16(bytes, 0);
    appendI16(bytes, -1);
    appendI16(bytes, 5);
    bytes += "hello";
    // Table 2 right behind: misread if any entry above took the wrong size.
    appendI32(bytes, 1);
    appendI16(bytes, 2);
    bytes += "ok";

    MovieData m;
    ParseError error;
    ASSERT_TRUE(parseBytes(bytes, m, &error)) << error.message;
    using Entries = std::vector<std::optional<std::string>>;
    EXPECT_EQ(m.stringTable1.entries, (Entries{std::nullopt, std::nullopt, "hello"}));
    EXPECT_EQ(m.stringTable2.entries, (Entries{"ok"}));
}

TEST(MovieReaderTest, IgnoresBytesAfterTheSecondStringTable) {
    MovieData m = sampleMovie(2, 40, 10);
    // The parser does not read bytes after table 2, so the parse succeeds and the tables are
    // unchanged.
    std::string bytes = serializeMovie(m) + std::string(100, '\x7f');
    MovieData back;
    ASSERT_TRUE(parseBytes(bytes, back));
    EXPECT_EQ(back.stringTable2, m.stringTable2);
}

TEST(MovieReaderTest, AcceptsFrameCountsFromZeroToTheStoreCapacity) {
    // Checks both ends of the accepted range and a single frame; a count of 1001 is rejected
    // further down.
    for (int32_t count : {0, 1, MAX_FRAMES}) {
        MovieData m;
        ParseError error;
        EXPECT_TRUE(parseBytes(serializeMovie(sampleMovie(count, 80, 25)), m, &error))
            << count << ": " << error.message;
        EXPECT_EQ(m.frameCount, count);
        EXPECT_EQ(m.frames.size(), size_t(count));
    }
}

TEST(MovieReaderTest, RejectsEveryShortenedFile) {
    std::string whole = serializeMovie(sampleMovie(0, 80, 25));
    // Every strict prefix, down to the empty one, must fail. The error must name a field, and its
    // offset may not lie past the bytes present.
    for (size_t n = 0; n < whole.size(); ++n) {
        MovieData m;
        ParseError error;
        EXPECT_FALSE(parseBytes(whole.substr(0, n), m, &error)) << "prefix of " << n << " bytes";
        EXPECT_FALSE(error.field.empty()) << n;
        EXPECT_LE(error.offset, n) << n;
    }
}

// A file built from the sample movie with one field changed.
std::string patched(size_t at, int32_t value) {
    // Uses the same two-frame sample that SampleLayout describes, so its offsets hold. Four bytes
    // at `at` are overwritten with the 32-bit form of `value`, and the file keeps its length.
    std::string bytes = serializeMovie(sampleMovie(2, 40, 10));
    std::string field;
    appendI32(field, value);
    bytes.replace(at, 4, field);
    return bytes;
}

TEST(MovieReaderTest, NamesTheFieldAndOffsetOfABadCount) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string field;
        uint64_t offset;
    };
    // A frame count of 3 passes the range check, but three frames need 24000 bytes after the
    // 12-byte header, so the error lands on "frames" at 12. Cue and table counts are checked
    // against the bytes left, so INT32_MAX and 1<<20 fail at their own count field.
    const Case cases[] = {
        {"frame count 1001", patched(0, 1001), "frame count", 0},
        {"negative frame count", patched(0, -1), "frame count", 0},
        {"frame count beyond the file", patched(0, 3), "frames", 12},
        {"negative cue count", patched(SampleLayout::cueCount, -1), "cue count", SampleLayout::cueCount},
        {"huge cue count", patched(SampleLayout::cueCount, INT32_MAX), "cue count", SampleLayout::cueCount},
        {"negative table 1 count", patched(SampleLayout::table1, -7), "string table 1 count",
         SampleLayout::table1},
        {"huge table 2 count", patched(SampleLayout::table2, 1 << 20), "string table 2 count",
         SampleLayout::table2},
    };
    for (const Case& c : cases) {
        MovieData m;
        ParseError error;
        EXPECT_FALSE(parseBytes(c.bytes, m, &error)) << c.what;
        EXPECT_EQ(error.field, c.field) << c.what;
        EXPECT_EQ(error.offset, c.offset) << c.what;
    }

    MovieData m;
    ParseError error;
    // 4294967 / 1000 is 4294 in integer division. 4294 cues of 18 bytes need 77292 bytes, but
    // after the count at 16012 only the two real cues (36 bytes) and both tables (21 bytes)
    // remain, 57 bytes in all.
    ASSERT_FALSE(parseBytes(patched(SampleLayout::cueCount, 4294967 / 1000), m, &error));
    EXPECT_EQ(parseErrorReason(error),
              "cue count 4294 needs 77292 bytes but only 57 remain after it at byte offset 16012");
    // The same `error` is reused, so the second parse must overwrite its field and offset.
    ASSERT_FALSE(parseBytes(patched(0, 1001), m, &error));
    EXPECT_EQ(parseErrorReason(error), "frame count 1001 is outside 0-1000 at byte offset 0");
}

// Movie::load against files on disk. The movie is on the heap: it holds 8 MB.
class MovieLoadTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::unique_ptr<Movie> movie = std::make_unique<Movie>();

    // Writes `data` as `name` and returns its path.
    std::string writeMovie(const std::string& name, const MovieData& data) {
        std::string path = dir.path(name);
        writeWholeFile(path, serializeMovie(data));
        return path;
    }
};

TEST_F(MovieLoadTest, ReplacesHeaderFramesCuesAndStringsAndKeepsLaterFrames) {
    MovieData first = sampleMovie(3, 80, 25, 1);
    MovieData second = sampleMovie(2, 80, 25, 2);
    // The second movie has two frames and no cues or strings, so every field the load replaces
    // differs from the first movie's.
    second.cues = {};
    second.stringTable1.entries = {};
    second.stringTable2.entries = {};
    std::string secondPath = writeMovie("second.cmv", second);
    // Two frames, no cues, two empty tables: 24 bytes beyond the frames.
    EXPECT_EQ(readWholeFile(secondPath).size(), 2 * FRAME_BYTES + 24);

    ASSERT_TRUE(movie->load(writeMovie("first.cmv", first).c_str()));
    ASSERT_EQ(movie->cues.size(), 2u);
    ASSERT_TRUE(movie->load(secondPath.c_str()));
    EXPECT_EQ(movie->frameCount, 2);
    EXPECT_EQ(std::memcmp(movie->frames, second.frames.data(), 2 * FRAME_BYTES), 0);
    // Movie holds a fixed array of frames and a load writes only as many frames as the file holds,
    // so frame 2 keeps the first movie's cells.
    EXPECT_EQ(std::memcmp(&movie->frames[2], &first.frames[2], FRAME_BYTES), 0) << "frame 2 is kept";
    EXPECT_TRUE(movie->cues.empty());
    EXPECT_TRUE(movie->stringTable1.entries.empty());
    EXPECT_TRUE(movie->stringTable2.entries.empty());
}

TEST_F(MovieLoadTest, LoadsCuesWhatEverFrameTheyName) {
    MovieData m = sampleMovie(1, 80, 25);
    m.cues.clear();
    // The movie has one frame, so each of these frame numbers lies outside it; the load stores
    // such cues as they are.
    for (int16_t frame : {int16_t(-1), int16_t(999), int16_t(1000), int16_t(INT16_MIN), int16_t(INT16_MAX)}) {
        Cue c;
        c.frame = frame;
        m.cues.push_back(c);
    }
    ASSERT_TRUE(movie->load(writeMovie("cues.cmv", m).c_str()));
    EXPECT_EQ(movie->cues, m.cues);
}

TEST_F(MovieLoadTest, LeavesTheFileUnchanged) {
    std::string path = writeMovie("keep.cmv", sampleMovie(4, 30, 7));
    std::string before = readWholeFile(path);
    // Compares both the content and the modification time, nanoseconds included, so even a rewrite
    // of the same bytes would be caught.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    ASSERT_TRUE(movie->load(path.c_str()));
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(readWholeFile(path), before);
    EXPECT_EQ(after.st_mtim.tv_sec, st.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
}

TEST_F(MovieLoadTest, ABadFileChangesNothingButTheCues) {
    std::string good = writeMovie("good.cmv", sampleMovie(3, 40, 10, 4));
    std::string whole = serializeMovie(sampleMovie(2, 40, 10, 9));

    struct Case {
        std::string what;
        std::string path;
    };
    // A missing path cannot be opened, and /dev/null reads as empty.
    std::vector<Case> cases = {{"missing file", dir.path("absent.cmv")}, {"device", "/dev/null"}};

    std::string directory = dir.path("folder.cmv");
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    cases.push_back({"directory", directory});
    std::string fifo = dir.path("pipe.cmv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    cases.push_back({"FIFO", fifo});

    auto badFile = [&](const std::string& what, const std::string& bytes) {
        // Names each file after the current case count, so every bad file gets its own path.
        std::string path = dir.path("bad" + std::to_string(cases.size()) + ".cmv");
        writeWholeFile(path, bytes);
        cases.push_back({what, path});
    };
    badFile("frame count 1001", patched(0, 1001));
    badFile("negative frame count", patched(0, INT32_MIN));
    badFile("negative cue count", patched(SampleLayout::cueCount, -1));
    badFile("huge cue count", patched(SampleLayout::cueCount, 4294967));
    badFile("negative string count", patched(SampleLayout::table2, -1));
    badFile("huge string count", patched(SampleLayout::table1, INT32_MAX));
    // Cuts inside the header (0, 4, 8), at each section start, and at each count, length and text
    // of the string tables.
    for (size_t cut :
         {size_t(0), size_t(4), size_t(8), SampleLayout::frames, SampleLayout::secondFrame,
          SampleLayout::cueCount, SampleLayout::cues, SampleLayout::secondCue, SampleLayout::table1,
          SampleLayout::table1 + 4, SampleLayout::table1Entry0Text, SampleLayout::table1Entry1,
          SampleLayout::table2, SampleLayout::table2 + 4, SampleLayout::table2Entry0Text})
        badFile("cut at " + std::to_string(cut), whole.substr(0, cut));

    // Reading a FIFO would wait for a writer for ever: end the test loudly instead.
    alarm(30);
    for (const Case& c : cases) {
        // Reloads the good file before each case, so every case starts from the same state. The
        // copy lives on the heap because Movie is large.
        ASSERT_TRUE(movie->load(good.c_str())) << c.what;
        auto before = std::make_unique<Movie>(*movie);
        // A failed load must clear the cues but leave the header, frames and both tables as they
        // were.
        EXPECT_FALSE(movie->load(c.path.c_str())) << c.what;
        EXPECT_TRUE(movie->cues.empty()) << c.what;
        EXPECT_EQ(movie->frameCount, before->frameCount) << c.what;
        EXPECT_EQ(movie->width, before->width) << c.what;
        EXPECT_EQ(movie->height, before->height) << c.what;
        EXPECT_TRUE(sameFrames(*movie, *before)) << c.what;
        EXPECT_EQ(movie->stringTable1, before->stringTable1) << c.what;
        EXPECT_EQ(movie->stringTable2, before->stringTable2) << c.what;
    }
    // Cancels the alarm once all cases have run, so it cannot fire during a later test.
    alarm(0);
}

} // namespace
