#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"
#include "tests/support/movie_files.h"

namespace {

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
    alarm(0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing"))) << "open must not create a file";
}

TEST(FileTest, ReadExactFailsOnAShortFileAndReportsTheSizeAtOpen) {
    TempDir dir;
    std::string path = dir.path("five");
    writeWholeFile(path, "12345");
    File file;
    ASSERT_TRUE(file.open(path.c_str(), File::Mode::ReadWrite));
    EXPECT_EQ(file.size(), 5u);
    char buf[8] = {};
    ASSERT_TRUE(file.readExact(buf, 3));
    EXPECT_EQ(std::string(buf, 3), "123");
    EXPECT_FALSE(file.readExact(buf, 3)) << "only 2 bytes remain";
    EXPECT_EQ(readWholeFile(path), "12345");
}

TEST(FileTest, WriteFileAtomicallyReplacesTheFileAndLeavesNoTemporary) {
    TempDir dir;
    std::string path = dir.path("out.cmv");
    writeWholeFile(path, "old contents");
    std::string why;
    ASSERT_TRUE(writeFileAtomically(path, std::string("new\0bytes", 9), &why)) << why;
    EXPECT_EQ(readWholeFile(path), std::string("new\0bytes", 9));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path(""))) ++entries;
    EXPECT_EQ(entries, 1u);

    EXPECT_FALSE(writeFileAtomically(dir.path("no/such/dir.cmv"), "x", &why));
    EXPECT_NE(why.find("no/such/dir.cmv"), std::string::npos) << why;
}

TEST(FileTest, AtomicFileStreamsAndLeavesNothingUntilCommitted) {
    TempDir dir;
    std::string path = dir.path("out.gif");
    writeWholeFile(path, "the user's file");
    std::string why;
    {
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

// A read-only movie opens for reading when writing is refused. Root may
// write anything, so the check runs in a child that is the unprivileged
// user "nobody" (uid 65534) when the tests run as root.
TEST(FileTest, ReadWriteOrReadOnlyFallsBackToReadingWhenWritingIsRefused) {
    TempDir dir;
    std::string path = dir.path("ro.cmv");
    writeWholeFile(path, "abc");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir.path("").c_str(), 0755), 0);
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
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(file.open(path.c_str(), File::Mode::ReadWriteOrReadOnly));
}

} // namespace
