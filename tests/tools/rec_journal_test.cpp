// The journal rec writes: what it holds reads back as the session's bytes,
// and it makes the movie with the session's times, markers and exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "import/recording.h"
#include "import/source.h"
#include "movie/markers.h"
#include "tools/rec_journal.h"

namespace {

class JournalTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/rec-journal-" + std::to_string(getpid()) + ".cast";
        ::unlink(path.c_str());
    }
    void TearDown() override { ::unlink(path.c_str()); }

    // The journal's bytes after `write` has filled it.
    template <typename Write> std::string journal(Write write) {
        CastJournal j;
        std::string why;
        CastJournal::Header header;
        header.title = "the title";
        header.command = "sh -c 'x'";
        header.timestamp = 86400;
        EXPECT_TRUE(j.create(path, header, why)) << why;
        write(j);
        EXPECT_TRUE(j.close(why)) << why;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string path;
};

TEST_F(JournalTest, OutputReadsBackAsTheBytesATerminalWouldShow) {
    // A glyph cut between two reads, JSON's own characters, control bytes,
    // and a byte that is no UTF-8 (a terminal shows U+FFFD for it).
    std::string bytes = journal([](CastJournal& j) {
        j.output(0, "a\"b\\c\x1b[1m\r\n\t\x7f \xC3");
        j.output(10000, "\xA9 \xFF z \xE2\x94");
        j.output(20000, "\x80");
        j.exit(30000, 0);
    });
    EXPECT_EQ(bytes.rfind("{\"version\":3,", 0), 0u) << bytes.substr(0, 40);
    MemorySource source(bytes.data(), bytes.size());
    RecordingReader reader(source, RecordingKind::Asciicast);
    RecordingHeader header;
    ASSERT_EQ(reader.readHeader(header), RecordingReader::Status::Event) << reader.problem();
    EXPECT_EQ(header.width, 80);
    EXPECT_EQ(header.height, 25);
    std::string shown;
    RecordingEvent event;
    while (reader.next(event) == RecordingReader::Status::Event)
        if (event.type == RecordingEvent::Type::Output) shown += event.data;
    EXPECT_EQ(reader.problem(), "");
    EXPECT_EQ(shown, "a\"b\\c\x1b[1m\r\n\t\x7f \xC3\xA9 \xEF\xBF\xBD z \xE2\x94\x80");
    EXPECT_EQ(event.type, RecordingEvent::Type::Exit);
}

TEST_F(JournalTest, MakesTheMovieWithItsTimesMarkersAndExitStatus) {
    // Output at 0.5 s and 1.2 s; a pause (no time passes) at 1.2 s whose
    // passing screen is not kept; a marker at 0.8 s; the end at 2 s.
    std::string bytes = journal([](CastJournal& j) {
        j.output(500000, "one");
        j.marker(800000, "marker 1");
        j.output(1200000, "\rtwo");
        j.comment("paused");
        j.output(1200000, "\rgone");
        j.output(1200000, "\rthree");
        j.exit(2000000, 3);
    });
    ImportResult result;
    ASSERT_TRUE(importRecording(Input{"j.cast", bytes}, RecordingKind::Asciicast, {}, result))
        << result.error;
    const MovieData& movie = result.movie;
    ASSERT_EQ(movie.cues.size(), 3u);
    EXPECT_EQ(movie.cues[1].start, 50);
    EXPECT_EQ(movie.cues[2].start, 120);
    EXPECT_EQ(movie.cues[2].end, 199);
    auto text = [&](int frame) {
        std::string row;
        for (int col = 0; col < 5; ++col) row += char(movie.frames[frame].at(0, col).ch);
        return row;
    };
    EXPECT_EQ(text(movie.cues[1].frame), "one  ");
    EXPECT_EQ(text(movie.cues[2].frame), "three");
    std::vector<std::string> strings;
    for (const auto& entry : movie.stringTable1.entries) strings.push_back(entry.value_or(""));
    EXPECT_EQ(strings,
              (std::vector<std::string>{"title=the title", "date=1970-01-02 00:00:00 UTC",
                                        "command=sh -c 'x'", "exit=3", markerEntry(80, "marker 1")}));
}

TEST_F(JournalTest, NeverReplacesAFile) {
    std::ofstream(path) << "kept";
    CastJournal j;
    std::string why;
    EXPECT_FALSE(j.create(path, {}, why));
    EXPECT_NE(why.find("cannot create the journal"), std::string::npos) << why;
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

} // namespace
