/*
 * Tests the file layer against real files in a fresh TempDir per test. Opening accepts only
 * regular files and reports why it fails. Whole and streamed atomic writes replace the target,
 * leave no temporary behind, and keep the mode and owner of the file they replace. The
 * durabilityCalls hooks are swapped for recording versions to check the order of syncs and the
 * rename, then put back. Counting directory entries is how each test shows that a single file
 * remains.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "tests/support/movie_files.h"

namespace {

// One regular file and one of each other kind (missing, directory, FIFO, device); only the regular
// one may open, in either mode, and the reason is empty exactly when open succeeds.
TEST(FileTest, OpensOnlyExistingRegularFiles) {
    TempDir dir;
    std::string regular = dir.path("movie.cmv");
    writeWholeFile(regular, "abc");
    std::string directory = dir.path("dir");
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    std::string fifo = dir.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);

    struct Case {
        std::string path;
        bool opens;
    };
    // A FIFO or device open must not block: end the test loudly if it does.
    alarm(30);
    for (const Case& c : {Case{regular, true}, Case{dir.path("missing"), false}, Case{directory, false},
                          Case{fifo, false}, Case{"/dev/null", false}, Case{"/dev/zero", false}}) {
        for (File::Mode mode : {File::Mode::ReadOnly, File::Mode::ReadWrite}) {
            File file;
            std::string why;
            EXPECT_EQ(file.open(c.path.c_str(), mode, &why), c.opens) << c.path;
            EXPECT_EQ(why.empty(), c.opens) << c.path << ": " << why;
        }
    }
    // Cancels the pending alarm so it cannot end the test process later.
    alarm(0);
    // The missing path was also tried in ReadWrite mode, so this shows open never creates a file.
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing"))) << "open must not create a file";
}

TEST(FileTest, ReadExactFailsOnAShortFileAndReportsTheSizeAtOpen) {
    TempDir dir;
    std::string path = dir.path("five");
    writeWholeFile(path, "12345");
    File file;
    ASSERT_TRUE(file.open(path.c_str(), File::Mode::ReadWrite));
    // size() is the byte count when the file was opened: 5 for "12345".
    EXPECT_EQ(file.size(), 5u);
    char buf[8] = {};
    ASSERT_TRUE(file.readExact(buf, 3));
    EXPECT_EQ(std::string(buf, 3), "123");
    // After 3 of 5 bytes only 2 remain, so a 3-byte readExact fails instead of returning a short
    // read.
    EXPECT_FALSE(file.readExact(buf, 3)) << "only 2 bytes remain";
    EXPECT_EQ(readWholeFile(path), "12345");
}

TEST(FileTest, WriteFileAtomicallyReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    std::string path = dir.path("out.cmv");
    writeWholeFile(path, "old contents");
    std::string why;
    // The string is built with an explicit length of 9 so the embedded NUL and the bytes after it
    // are written too.
    ASSERT_TRUE(writeFileAtomically(path, std::string("new\0bytes", 9), &why)) << why;
    EXPECT_EQ(readWholeFile(path), std::string("new\0bytes", 9));
    size_t entries = 0;
    // Only out.cmv may be in the folder: the temporary used for the write has been renamed or
    // removed.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++entries;
    EXPECT_EQ(entries, 1u);

    // A missing parent folder fails the write, and the reason names the path.
    EXPECT_FALSE(writeFileAtomically(dir.path("no/such/dir.cmv"), "x", &why));
    EXPECT_NE(why.find("no/such/dir.cmv"), std::string::npos) << why;
}

TEST(FileTest, AtomicFileStreamsAndLeavesNothingUntilCommitted) {
    TempDir dir;
    std::string path = dir.path("out.gif");
    writeWholeFile(path, "the user's file");
    std::string why;
    {
        // Destroyed without commit, this file must leave the original contents untouched.
        AtomicFile abandoned;
        ASSERT_TRUE(abandoned.open(path, &why)) << why;
        ASSERT_TRUE(abandoned.write("partial"));
    }
    EXPECT_EQ(readWholeFile(path), "the user's file");
    AtomicFile file;
    ASSERT_TRUE(file.open(path, &why)) << why;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.write("part "));
    ASSERT_TRUE(file.commit(&why)) << why;
    EXPECT_EQ(readWholeFile(path), "part part part ");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++entries;
    EXPECT_EQ(entries, 1u);
}

// Runs `body` under umask `mask`, then puts the old umask back.
template <typename Body> void underUmask(mode_t mask, Body body) {
    mode_t old = umask(mask);
    body();
    // An ASSERT inside `body` only returns from the lambda, so the old umask is still put back.
    umask(old);
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Keeps the permission, set-id and sticky bits and drops the file type bits.
    return st.st_mode & 07777;
}

// A new file gets 0666 masked by the umask (0666 & ~022 = 0644); a replaced file keeps its old
// mode, set-id bits included, whatever the umask.
TEST(FileTest, AWrittenFileHonoursTheUmaskOrKeepsTheModeItReplaces) {
    struct Case {
        const char* name;
        mode_t umask;
        int existingMode; // -1: no file there yet
        mode_t expected;
    } cases[] = {
        {"new, umask 077", 077, -1, 0600},
        {"new, umask 022", 022, -1, 0644},
        {"new, umask 002", 002, -1, 0664},
        {"replaces 0600 under umask 022", 022, 0600, 0600},
        {"replaces 0664 under umask 077", 077, 0664, 0664},
        {"replaces 0640", 022, 0640, 0640},
        {"replaces 2775, set-group-id kept", 022, 02775, 02775},
        {"replaces 4755, set-user-id kept", 022, 04755, 04755},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.path("out.cmv");
        if (c.existingMode >= 0) {
            writeWholeFile(path, "old");
            ASSERT_EQ(chmod(path.c_str(), mode_t(c.existingMode)), 0) << c.name;
        }
        underUmask(c.umask, [&] {
            std::string why;
            ASSERT_TRUE(writeFileAtomically(path, "new", &why)) << c.name << ": " << why;
        });
        EXPECT_EQ(modeOf(path), c.expected) << c.name;
        EXPECT_EQ(readWholeFile(path), "new") << c.name;
    }
}

// Root may give a file away, so a replaced file keeps its owner and group.
TEST(FileTest, AReplacedFileKeepsItsOwnerAndGroupWhereTheWriterMay) {
    // Handing a file to uid and gid 65534 needs root, so the test is skipped otherwise.
    if (getuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
    TempDir dir;
    std::string path = dir.path("theirs.cmv");
    writeWholeFile(path, "old");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    std::string why;
    ASSERT_TRUE(writeFileAtomically(path, "new", &why)) << why;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
}

// What the durability calls were asked to do, in order: "sync file",
// "sync folder" or "rename".
std::vector<std::string> durabilityLog;
// When nonzero, recordingFsync fails with this errno without syncing.
int failSyncWith = 0;

int recordingFsync(int fd) {
    struct stat st {};
    // fstat tells a folder's descriptor from a file's so the log can name which was synced.
    fstat(fd, &st);
    durabilityLog.push_back(S_ISDIR(st.st_mode) ? "sync folder" : "sync file");
    if (failSyncWith) {
        errno = failSyncWith;
        return -1;
    }
    return ::fsync(fd);
}

int recordingRename(const char* from, const char* to) {
    durabilityLog.push_back("rename");
    return ::rename(from, to);
}

TEST(FileTest, CommitSyncsTheDataBeforeTheRenameAndTheFolderAfterIt) {
    // durabilityCalls is shared global state; the real calls are saved here and restored before
    // the checks so later tests use them.
    DurabilityCalls real = durabilityCalls;
    durabilityCalls = {recordingFsync, recordingRename};
    TempDir dir;
    std::string path = dir.path("out.cmv");
    writeWholeFile(path, "the user's file");

    durabilityLog.clear();
    std::string why;
    EXPECT_TRUE(writeFileAtomically(path, "new", &why)) << why;
    EXPECT_EQ(durabilityLog, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
    EXPECT_EQ(readWholeFile(path), "new");

    // Data that cannot reach the disk is never renamed over the old file.
    durabilityLog.clear();
    // EIO makes the first sync fail; the reason must carry its text, and the old contents must
    // survive.
    failSyncWith = EIO;
    EXPECT_FALSE(writeFileAtomically(path, "lost", &why));
    failSyncWith = 0;
    durabilityCalls = real;
    EXPECT_EQ(durabilityLog, std::vector<std::string>{"sync file"});
    EXPECT_NE(why.find("input/output error"), std::string::npos) << why;
    EXPECT_EQ(readWholeFile(path), "new");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++entries;
    EXPECT_EQ(entries, 1u) << "the temporary file is removed";
}

TEST(FileTest, SameFileNeedsTheSameInodeOnTheSameDevice) {
    // Only the device and inode are set, since those are what sameFile compares.
    auto statOf = [](dev_t dev, ino_t ino) {
        struct stat st {};
        st.st_dev = dev;
        st.st_ino = ino;
        return st;
    };
    EXPECT_TRUE(sameFile(statOf(1, 5), statOf(1, 5)));
    EXPECT_FALSE(sameFile(statOf(1, 5), statOf(2, 5))) << "one inode number on two devices";
    EXPECT_FALSE(sameFile(statOf(1, 5), statOf(1, 6)));
}

// A read-only movie opens for reading when writing is refused. Root may
// write anything, so the check runs in a child that is the unprivileged
// user "nobody" (uid 65534) when the tests run as root.
TEST(FileTest, ReadWriteOrReadOnlyFallsBackToReadingWhenWritingIsRefused) {
    TempDir dir;
    std::string path = dir.path("ro.cmv");
    writeWholeFile(path, "abc");
    // A 0444 file in a 0755 folder can be read but not written by anyone other than root.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.path("").c_str(), 0755), 0);
    // The body runs in a child process, so dropping to uid 65534 cannot affect the rest of the
    // tests; each exit code from 2 to 8 names the step that failed.
    EXPECT_EXIT(
        {
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            File file;
            std::string why;
            if (file.open(path.c_str(), File::Mode::ReadWrite, &why)) std::_Exit(3);
            if (why != "permission denied") std::_Exit(4);
            if (!file.open(path.c_str(), File::Mode::ReadWriteOrReadOnly, &why)) std::_Exit(5);
            char buf[3];
            if (!file.readExact(buf, 3)) std::_Exit(6);
            // Other failures are not retried: the reason stays the first one.
            if (file.open(dir.path("missing").c_str(), File::Mode::ReadWriteOrReadOnly, &why)) std::_Exit(7);
            std::_Exit(why == "no such file" ? 0 : 8);
        },
        testing::ExitedWithCode(0), "");
    // A writable file still opens for writing.
    File file;
    // Write permission is given back, so the fallback mode has no reason to drop to reading.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(file.open(path.c_str(), File::Mode::ReadWriteOrReadOnly));
}

} // namespace
