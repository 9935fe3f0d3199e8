// Recognising a file by its content first and its name otherwise, including
// files whose extension lies; and the metadata that art and recordings carry
// into a movie's string table 1.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "import/recognise.h"
#include "import/source.h"
#include "movie/writer.h"
#include "tests/support/archive_files.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

// A SAUCE record (version 00, character art) with these fields and
// `comments` comment lines before it.
std::string sauce(const std::string& title, const std::string& author, const std::string& group,
                  const std::string& date, const std::vector<std::string>& comments = {}) {
    // With no comments nothing comes before the record; with comments, COMNT comes first and then
    // each line padded to 64 bytes. The record itself adds up to 128 bytes: 7 + 35 + 20 + 20 + 8 +
    // 4 + 2 + 8 + 1 + 23.
    std::string out;
    if (!comments.empty()) {
        out += "COMNT";
        for (const std::string& c : comments) out += c + std::string(64 - c.size(), ' ');
    }
    // Each value must fit its width, because the padding length n - s.size() is unsigned.
    auto field = [](const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); };
    std::string record = "SAUCE00" + field(title, 35) + field(author, 20) + field(group, 20) + field(date, 8);
    record += std::string(4, '\0');       // file size
    record += std::string("\x01\x01", 2); // character, ANSI
    record += std::string(8, '\0');       // type info
    // The single count byte matches the number of COMNT lines written above.
    record += char(comments.size());
    record += std::string(23, '\0'); // flags and type info string
    return out + record;
}

// A ttyrec record: seconds, microseconds, length, then the bytes.
std::string ttyrec(uint32_t sec, uint32_t usec, const std::string& data) {
    // Three 32-bit fields make a 12-byte header before the data. A record holding "xyz" is
    // therefore 15 bytes, and substr(0, 14) drops its last byte.
    std::string out;
    appendI32(out, int32_t(sec));
    appendI32(out, int32_t(usec));
    appendI32(out, int32_t(data.size()));
    return out + data;
}

const std::string CAST_V2 = "{\"version\": 2, \"width\": 80, \"height\": 24}\n[0.5, \"o\", \"hi\"]\n";
const std::string ART = "\x1b[1;31mART\r\n";

// kind is nullopt for a refusal. why is then a substring the refusal's reason must contain.
struct Case {
    const char* label;
    std::string name;
    std::string bytes;
    std::optional<SourceKind> kind;
    std::string why; // a part of the reason, when refused
};

// Content wins over the name: a movie named .ans stays a movie, and SAUCE art named .cast stays
// art. The extension decides only when the content proves nothing. The cut-off ttyrec is refused
// as game but read as game.ttyrec, and a ttyrec whose times go back is accepted by name alone. The
// broken movie's four bytes are the frame count that its message names.
TEST(Recognise, ByContentFirstThenByExtension) {
    const std::string movie = serializeMovie(sampleMovie(2, 80, 25));
    // Two records in the same second, with microseconds rising from 5 to 900000, so the bytes hold
    // together as a ttyrec.
    const std::string tty = ttyrec(1700000000, 5, "A") + ttyrec(1700000000, 900000, "\rB");
    const Case cases[] = {
        {"movie", "a.cmv", movie, SourceKind::Movie, ""},
        {"movie named as art", "a.ans", movie, SourceKind::Movie, ""},
        {"movie without a name's help", "clip", movie, SourceKind::Movie, ""},
        {"art with SAUCE named as a recording", "art.cast", ART + "\x1a" + sauce("T", "A", "G", "20240101"),
         SourceKind::Art, ""},
        {"art by extension", "a.ans", ART, SourceKind::Art, ""},
        {"art extensions in any case", "FILE_ID.DIZ", "plain text", SourceKind::Art, ""},
        {"nfo", "x.nfo", "text", SourceKind::Art, ""},
        {"asc and ice", "x.asc", "", SourceKind::Art, ""},
        {"asciicast named as art", "rec.ans", CAST_V2, SourceKind::Asciicast, ""},
        {"art that starts with a brace", "brace.ans", "{~~ ART ~~}\r\n", SourceKind::Art, ""},
        {"asciicast after a byte-order mark", "rec", "\xEF\xBB\xBF" + CAST_V2, SourceKind::Asciicast, ""},
        {"asciicast version 1", "old.json", "{\n \"version\": 1,\n \"stdout\": []\n}", SourceKind::Asciicast,
         ""},
        {"ttyrec named as art", "game.ans", tty, SourceKind::Ttyrec, ""},
        // Records must hold together to the very end for the content to show a ttyrec.
        {"ttyrec with a cut-off last record", "game", tty + ttyrec(1700000001, 0, "xyz").substr(0, 14),
         std::nullopt, "not a movie"},
        {"ttyrec with a cut-off last record, by name", "game.ttyrec",
         tty + ttyrec(1700000001, 0, "xyz").substr(0, 14), SourceKind::Ttyrec, ""},
        {"ttyrec whose times go back, by name", "back.ttyrec", ttyrec(5, 0, "a") + ttyrec(4, 0, "b"),
         SourceKind::Ttyrec, ""},
        {"tty by name", "x.tty", "", SourceKind::Ttyrec, ""},
        {"cast by name", "x.cast", "not json", SourceKind::Asciicast, ""},
        {"description named as art", "scene.ans", "size 80 25\nframe a\n|hi\nend\n", SourceKind::Description,
         ""},
        {"description after comments", "movie.txt", "\xEF\xBB\xBF# a movie\n\n  # more\ncue none 0 5\n",
         SourceKind::Description, ""},
        {"text is no description", "notes.txt", "sizes of things\nframe\n", std::nullopt,
         "not a movie, ANSI art"},
        {"indented statement is no description", "notes", "  size 80 25\n", std::nullopt, "not a movie"},
        {"a broken movie says why", "bad.cmv", std::string("\xD0\x07\x00\x00", 4), std::nullopt,
         "frame count 2000 is outside 0-1000"},
        {"an empty file of no kind", "empty", "", std::nullopt, "not a movie"},
    };
    // Each case's file is removed once it has been checked, so the directory holds one case's file
    // at a time.
    TempDir dir;
    for (const Case& c : cases) {
        writeWholeFile(dir.path(c.name), c.bytes);
        Recognition r = recogniseFile(dir.path(c.name));
        EXPECT_EQ(r.kind, c.kind) << c.label << ": " << r.why;
        if (!c.kind) EXPECT_NE(r.why.find(c.why), std::string::npos) << c.label << ": " << r.why;
        // fileBytes is checked only for accepted files. It must count the whole file, including a
        // byte-order mark or the bytes after a SAUCE mark.
        if (c.kind) EXPECT_EQ(r.fileBytes, c.bytes.size()) << c.label;
        std::remove(dir.path(c.name).c_str());
    }
    // A path that was never written is refused with exactly this reason.
    EXPECT_EQ(recogniseFile(dir.path("missing")).why, "no such file");
}

// Standard input has no name: escape sequences make it art, but bytes that
// are no text (a program, an archive) are refused as from a file.
TEST(Recognise, StandardInputIsArtOnlyWhenItIsText) {
    // Ten header bytes containing NULs, then an ESC [ sequence, then 40 NUL bytes. The escape
    // sequence alone must not make this art.
    const std::string program = std::string("\x7f"
                                            "ELF\x02\x01\x01\0\0\0",
                                            10) +
                                "\x1b[1m" + std::string(40, '\0');
    const std::string zip = makeArchive(ArchiveKind::Zip, {{"a.ans", ART}});
    const struct {
        const char* label;
        std::string bytes;
        std::optional<SourceKind> kind;
        const char* why;
    } cases[] = {
        {"art", ART, SourceKind::Art, ""},
        {"art whose SAUCE holds NUL bytes", ART + "\x1a" + sauce("T", "A", "G", "20240101"), SourceKind::Art,
         ""},
        {"a program holding ESC [", program, std::nullopt, "not a movie, ANSI art, recording or description"},
        {"an archive", zip, std::nullopt, "an archive: open it as a pack, or name one of its entries"},
    };
    for (const auto& c : cases) {
        // STDIN_NAME carries no extension, so only the content decides. why must match exactly:
        // empty for art, the full refusal otherwise.
        Recognition r = recogniseBytes(STDIN_NAME, c.bytes);
        EXPECT_EQ(r.kind, c.kind) << c.label << ": " << r.why;
        EXPECT_EQ(r.why, c.why) << c.label;
    }
}

// What may fall back to the description reader: text in UTF-8 or CP437, never
// a binary file or a stream of terminal controls.
TEST(Recognise, TextIsUtf8OrCp437WithoutNulOrControls) {
    using namespace std::string_literals;
    // Tab, CR, LF, form feed and a closing 0x1A pass, and so does UTF-8 cut off mid-character at
    // the end. 0x9B on its own is a CP437 byte and passes. \xc2\x9b decodes as UTF-8 to a C1
    // control and is refused, as are ESC, NUL, BEL and DEL.
    struct Case {
        const char* what;
        std::string bytes;
        bool text;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII with tabs, CR LF, a form feed", "size 80 25\r\n\tframe a\f\n", true},
        {"UTF-8", "frame a\n|\xe2\x95\x94\xe2\x95\x90 caf\xc3\xa9\n", true},
        {"CP437", "|\xc9\xcd\xbb \xdb\xb0\xb1\xb2\n", true},
        {"a DOS end-of-file mark", "size 80 25\n\x1a", true},
        {"UTF-8 cut off at the end", "ok \xe2\x95", true},
        {"a C1 byte in CP437 text", "\xb0\x9b", true},
        {"ESC", "\x1b[2J\x1b[1;1Hsize 80 25\n", false},
        {"NUL", "size 80 25\n\0"s, false},
        {"a compiled program",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0"s,
         false},
        {"a cut-off ttyrec", "\x01\x01\0\0\0\0\0\0\x15\0\0\0\x1b[H"s, false},
        {"BEL", "ring\x07", false},
        {"DEL", "x\x7f", false},
        {"a C1 control in UTF-8",
         "\xc2\x9b"
         "2J",
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(looksLikeText(c.bytes), c.text) << c.what;
}

// The reading that shows a file is a movie is handed back, and only then.
TEST(Recognise, KeepsTheMovieItReadWhole) {
    // recogniseFile fills the MovieData it is given only when the kind is Movie. For the art file,
    // that MovieData must still serialise like a default one.
    TempDir dir;
    MovieData sample = sampleMovie(3, 40, 10, 7);
    writeWholeFile(dir.path("a.cmv"), serializeMovie(sample));
    writeWholeFile(dir.path("b.ans"), ART);
    MovieData got;
    ASSERT_EQ(recogniseFile(dir.path("a.cmv"), &got).kind, SourceKind::Movie);
    EXPECT_EQ(serializeMovie(got), serializeMovie(sample));
    MovieData untouched;
    ASSERT_EQ(recogniseFile(dir.path("b.ans"), &untouched).kind, SourceKind::Art);
    EXPECT_EQ(serializeMovie(untouched), serializeMovie(MovieData{}));
}

TEST(Metadata, SauceFieldsAndAsciicastHeaderBecomeStringTableEntries) {
    std::string art =
        ART + "\x1a" + sauce("Black Flag", "ungenannt", "Mistigris", "19961231", {"line one", "two"});
    // SAUCE fields become key=value entries in field order, and the date 19961231 becomes
    // 1996-12-31. Each comment line becomes its own comment= entry.
    std::optional<SauceText> text = readSauceText(art);
    ASSERT_TRUE(text);
    EXPECT_EQ(sauceEntries(*text),
              (std::vector<std::string>{"title=Black Flag", "author=ungenannt", "group=Mistigris",
                                        "date=1996-12-31", "comment=line one", "comment=two"}));
    // Text with no SAUCE record after it gives nullopt.
    EXPECT_FALSE(readSauceText(ART));

    RecordingHeader header;
    header.title = "caf\xC3\xA9 \xE2\x9C\x93"; // "café ✓": é has a CP437 form, ✓ has none
    header.command = "bash";
    // 86400 s after the epoch is exactly one day, so the date is 1970-01-02 00:00:00 UTC. A header
    // with no fields gives no entries at all.
    header.timestamp = 86400;
    EXPECT_EQ(recordingEntries(header),
              (std::vector<std::string>{"title=caf\x82 ?", "date=1970-01-02 00:00:00 UTC", "command=bash"}));
    EXPECT_TRUE(recordingEntries(RecordingHeader{}).empty());

    // movieMetadata skips empty slots, entries without '=', and the colour key. It splits at the
    // first '=', so author=a=b has the value a=b.
    StringTable table;
    table.entries = {std::string("title=T"), std::nullopt, std::string("plain"), std::string("colour=red"),
                     std::string("author=a=b")};
    EXPECT_EQ(movieMetadata(table),
              (std::vector<std::pair<std::string, std::string>>{{"title", "T"}, {"author", "a=b"}}));
}

// The SAUCE group here is empty, so the table holds three entries (title, author and date) and no
// group entry. The recording's timestamp of 0 prints as the epoch.
TEST(Metadata, MakeStoresItAndInfoListsIt) {
    TempDir dir;
    writeWholeFile(dir.path("flag.ans"), ART + "\x1a" + sauce("Black Flag", "ungenannt", "", "19961231"));
    writeWholeFile(dir.path("rec.cast"),
                   "{\"version\": 2, \"width\": 80, \"height\": 24, \"title\": \"demo\", \"timestamp\": 0}\n"
                   "[0.5, \"o\", \"hi\"]\n");
    for (const char* name : {"flag", "rec"}) {
        // The first letter of the name picks the extension: 'f' gives flag.ans, anything else
        // gives rec.cast.
        std::string source = dir.path(std::string(name) + (name[0] == 'f' ? ".ans" : ".cast"));
        std::ostringstream out, err;
        ASSERT_EQ(runCmvtool({"make", "-o", dir.path("out.cmv"), source}, out, err), 0) << err.str();
        std::ostringstream info, infoErr;
        ASSERT_EQ(runCmvtool({"info", dir.path("out.cmv")}, info, infoErr), 0) << infoErr.str();
        if (name[0] == 'f') {
            EXPECT_NE(info.str().find("string table 1: 3 entries\n     0  \"title=Black Flag\"\n"),
                      std::string::npos)
                << info.str();
            EXPECT_NE(info.str().find("title: \"Black Flag\"\nauthor: \"ungenannt\"\ndate: \"1996-12-31\"\n"),
                      std::string::npos)
                << info.str();
        } else {
            EXPECT_NE(info.str().find("title: \"demo\"\ndate: \"1970-01-01 00:00:00 UTC\"\n"),
                      std::string::npos)
                << info.str();
        }
    }
}

} // namespace
