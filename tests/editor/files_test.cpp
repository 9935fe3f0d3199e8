// The editor's files: what opens for editing and whether a save may write
// there, a failed save leaving the file as it was, and recovery files that
// never write over anything.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/controller.h"
#include "editor/document.h"
#include "editor/files.h"
#include "movie/writer.h"
#include "platform/file.h"
#include "tests/support/movie_files.h"

namespace {

TEST(EditorFilesTest, OpensEveryKindAndWritesOnlyOverMovies) {
    TempDir dir;
    MovieData sample = sampleMovie(3, 80, 25, 7);
    writeWholeFile(dir.path("m.cmv"), serializeMovie(sample));
    writeWholeFile(dir.path("art.ans"), "\x1b[1;31mHello\r\n");
    writeWholeFile(dir.path("bad.cmv"), "not a movie");
    EditorOpen opened;
    std::string why;

    // A valid movie opens writable and not created, and it reserializes to exactly the bytes that
    // were read.
    ASSERT_TRUE(openForEditing(dir.path("m.cmv"), {}, opened, why)) << why;
    EXPECT_TRUE(opened.writable);
    EXPECT_FALSE(opened.created);
    EXPECT_EQ(serializeMovie(opened.movie), serializeMovie(sample)); // every byte as read

    // ANSI art opens with its escape sequence consumed, so the first cell is 'H', but it is not
    // writable.
    ASSERT_TRUE(openForEditing(dir.path("art.ans"), {}, opened, why)) << why;
    EXPECT_FALSE(opened.writable);
    EXPECT_EQ(opened.movie.frames.at(0).at(0, 0).ch, 'H');

    // A missing file opens as a new blank movie that may be written.
    ASSERT_TRUE(openForEditing(dir.path("new.cmv"), {}, opened, why));
    EXPECT_TRUE(opened.created);
    EXPECT_TRUE(opened.writable);
    EXPECT_EQ(serializeMovie(opened.movie), serializeMovie(Document::blankMovie()));

    // An unparseable movie fails to open, with a reason that names the file.
    EXPECT_FALSE(openForEditing(dir.path("bad.cmv"), {}, opened, why));
    EXPECT_NE(why.find("bad.cmv"), std::string::npos) << why;
}

TEST(EditorFilesTest, AFailedSaveLeavesTheFileAsItWas) {
    TempDir dir;
    std::string name = dir.path("m.cmv");
    writeWholeFile(name, "old");
    std::string why;
    // A full disk, seen when the data is synced.
    DurabilityCalls real = durabilityCalls;
    durabilityCalls.fsync = [](int) {
        errno = ENOSPC;
        return -1;
    };
    EXPECT_FALSE(saveMovie(Document::blankMovie(), name, why));
    durabilityCalls = real;
    EXPECT_NE(why.find("no space left"), std::string::npos) << why;
    // The failed save must not touch the old contents.
    EXPECT_EQ(readWholeFile(name), "old");
    // A missing folder fails with a reason naming the path.
    EXPECT_FALSE(saveMovie(Document::blankMovie(), dir.path("missing/m.cmv"), why));
    EXPECT_NE(why.find("missing/m.cmv"), std::string::npos) << why;
    EXPECT_TRUE(saveMovie(Document::blankMovie(), name, why)) << why;
    EXPECT_EQ(readWholeFile(name), serializeMovie(Document::blankMovie()));
    // The count written is the frames held, whatever the field says.
    MovieData miscounted = Document::blankMovie();
    // The movie holds one frame while frameCount says 5. The file written equals the one-frame
    // blank movie.
    miscounted.frameCount = 5;
    ASSERT_TRUE(saveMovie(miscounted, name, why)) << why;
    EXPECT_EQ(readWholeFile(name), serializeMovie(Document::blankMovie()));
}

TEST(EditorFilesTest, RecoveryFilesAreNumberedAndNeverWrittenOver) {
    TempDir dir;
    // Number 1 adds no number, higher numbers are inserted before ".cmv", the old extension is
    // replaced, and an empty name becomes "untitled".
    EXPECT_EQ(recoveryName("a/art.ans", 1), "a/art.recovered.cmv");
    EXPECT_EQ(recoveryName("m.cmv", 3), "m.recovered.3.cmv");
    EXPECT_EQ(recoveryName("", 1), "untitled.recovered.cmv");

    std::string path = dir.path("m.cmv");
    writeWholeFile(dir.path("m.recovered.cmv"), "someone's file");
    MovieData movie = sampleMovie(2, 80, 25);
    std::string why;
    // m.recovered.cmv already exists, so the first free name is .2. The second write takes .3
    // because .2 now exists.
    EXPECT_EQ(writeRecovery(movie, path, why), dir.path("m.recovered.2.cmv"));
    EXPECT_EQ(writeRecovery(movie, path, why), dir.path("m.recovered.3.cmv"));
    EXPECT_EQ(readWholeFile(dir.path("m.recovered.cmv")), "someone's file");
    EXPECT_EQ(readWholeFile(dir.path("m.recovered.3.cmv")), serializeMovie(movie));

    // A recovery file is named only once its data is synced.
    DurabilityCalls real = durabilityCalls;
    durabilityCalls.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    // TMPDIR is pointed inside the test folder while fsync fails, then restored or unset as it was
    // before.
    const char* oldTmp = std::getenv("TMPDIR");
    std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", dir.path("").c_str(), 1);
    // A failed sync returns an empty name, and no recovery file appears under the final name.
    EXPECT_EQ(writeRecovery(movie, dir.path("s.cmv"), why), "");
    durabilityCalls = real;
    EXPECT_NE(why.find("input/output"), std::string::npos) << why;
    EXPECT_NE(access(dir.path("s.recovered.cmv").c_str(), F_OK), 0);
    if (oldTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");

    // A folder that cannot be written sends the work to $TMPDIR.
    std::string tmp = dir.path("tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0755), 0);
    const char* old = std::getenv("TMPDIR");
    std::string saved = old ? old : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    // The folder does not exist, so the recovery file goes to TMPDIR under the source's base name
    // with ".recovered.cmv".
    EXPECT_EQ(writeRecovery(movie, dir.path("no/such/folder/x.ans"), why), tmp + "/x.recovered.cmv");
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// Ctrl+S writes over a movie file only: a recording, a description or art
// gets a name asked for, and naming the source itself asks before writing.
TEST(EditorFilesTest, CtrlSNeverWritesOverASourceThatIsNoMovie) {
    TempDir dir;
    writeWholeFile(dir.path("rec.cast"),
                   "{\"version\": 2, \"width\": 10, \"height\": 3}\n[0.1, \"o\", \"hi\"]\n");
    writeWholeFile(dir.path("d.txt"), "frame a\n|hello\nend\ncue a 0 99\n");
    writeWholeFile(dir.path("art.ans"), "ART\r\n");
    writeWholeFile(dir.path("m.cmv"), serializeMovie(sampleMovie(1, 80, 25)));
    Key ctrlS;
    ctrlS.code = KeyCode::Char;
    ctrlS.ch = 's';
    ctrlS.mods = MOD_CTRL;
    for (const char* name : {"rec.cast", "d.txt", "art.ans", "m.cmv"}) {
        std::string path = dir.path(name), why;
        EditorOpen opened;
        ASSERT_TRUE(openForEditing(path, {}, opened, why)) << why;
        Document doc(std::move(opened.movie));
        setDocumentSource(doc, path, opened.writable);
        // The callback tells the controller whether a path already exists on disk.
        Controller c(doc, [](const std::string& n) { return access(n.c_str(), F_OK) == 0; });
        doc.write('X');
        Request r = c.handle(ctrlS);
        // Only the movie source gets a direct save request to its own path.
        if (std::string(name) == "m.cmv") {
            EXPECT_EQ(r, (Request{Request::Kind::Save, path}));
            continue;
        }
        EXPECT_EQ(r, (Request{Request::Kind::AskName, proposedName(path)})) << name;
        // Answering with the source path itself returns an empty request and leaves the controller
        // asking a question.
        EXPECT_EQ(c.named(path), Request{}) << name;
        EXPECT_EQ(c.mode(), EditorMode::Question) << name << ": writing over the source is asked";
    }
}

TEST(EditorFilesTest, SourcesWithoutAFolderOfTheirOwnGetANameASaveCanWrite) {
    TempDir dir;
    writeWholeFile(dir.path("pack.zip"), "an archive");
    writeWholeFile(dir.path("m.cmv"), "a movie");
    struct Case {
        std::string source, path, proposal;
        bool own;
    };
    const Case cases[] = {
        {dir.path("m.cmv"), dir.path("m.cmv"), dir.path("m.cmv"), true},
        {dir.path("new.ans"), dir.path("new.ans"), dir.path("new.cmv"), true},
        {dir.path("pack.zip/flag.ans"), dir.path("flag.ans"), dir.path("flag.cmv"), false},
        {dir.path("pack.zip/art/flag.cmv"), dir.path("flag.cmv"), dir.path("flag.cmv"), false},
        {"-", "", "untitled.cmv", false},
    };
    for (const Case& c : cases) {
        // A source inside pack.zip gets a path beside the archive and own set to false, and "-"
        // gets an empty path. proposedName turns an empty path into "untitled.cmv" and changes
        // other extensions to ".cmv".
        EditorName name = editorNameFor(c.source);
        EXPECT_EQ(name.path, c.path) << c.source;
        EXPECT_EQ(name.own, c.own) << c.source;
        EXPECT_EQ(proposedName(name.path), c.proposal) << c.source;
    }
}

} // namespace
