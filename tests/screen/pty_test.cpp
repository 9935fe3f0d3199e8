// The terminal driver on a real pseudo-terminal: flow control is off while
// curses runs and back afterwards, typed bytes arrive as whole keys through
// curses itself, a hang-up ends waits instead of spinning, and a flush is
// one write.
#include <gtest/gtest.h>

// libvterm's header before curses', whose macros it would trip on.
#include "vterm_screen.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/signals.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "tests/support/key_codes.h"

// Write calls made to one file descriptor, counted on their way to the kernel:
// this definition stands in for the C library's write (and the sanitizers'
// wrapper of it) for the whole test program, curses included.
std::atomic<int> countedFd{-1};
std::atomic<long> countedWrites{0};
extern "C" ssize_t write(int fd, const void* buf, size_t count) {
    if (fd == countedFd) ++countedWrites;
    return syscall(SYS_write, fd, buf, count);
}

namespace {

// A pseudo-terminal of 80 x 25: the master side plays the person at the keyboard.
struct Pty {
    int master = -1;
    FILE* in = nullptr;
    FILE* out = nullptr;
    int slave() const { return fileno(in); }
};

// Opens a new pty pair; on failure `in` and `out` stay null.
Pty openPty() {
    Pty p;
    p.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (p.master < 0 || grantpt(p.master) != 0 || unlockpt(p.master) != 0) return p;
    const char* name = ptsname(p.master);
    int slave = name ? open(name, O_RDWR | O_NOCTTY) : -1;
    if (slave < 0) return p;
    winsize size{25, 80, 0, 0};
    ioctl(slave, TIOCSWINSZ, &size);
    p.in = fdopen(slave, "r");
    p.out = fdopen(dup(slave), "w");
    return p;
}

// Whether the terminal `fd` has XON/XOFF flow control on.
bool flowControlOn(int fd) {
    termios modes{};
    EXPECT_EQ(tcgetattr(fd, &modes), 0);
    return modes.c_iflag & IXON;
}

// Writes `bytes` as the keyboard would, in one write.
void type(const Pty& p, const std::string& bytes) {
    ASSERT_EQ(write(p.master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

// Reads everything the terminal is sent, as it comes, so that no write
// waits on a full pty.
class PtyReader {
  public:
    explicit PtyReader(int master) : master_(master), thread_([this] { run(); }) {}
    ~PtyReader() {
        stop_ = true;
        thread_.join();
    }
    // The bytes read since the last call.
    std::string take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(bytes_, {});
    }

  private:
    void run() {
        while (!stop_) {
            pollfd in{master_, POLLIN, 0};
            if (poll(&in, 1, 10) != 1 || !(in.revents & POLLIN)) continue;
            char chunk[4096];
            ssize_t n = read(master_, chunk, sizeof chunk);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            bytes_.append(chunk, size_t(n));
        }
    }
    int master_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string bytes_;
    std::thread thread_;
};

// Feeds `term` what the terminal was sent until it shows `canvas`, or fails
// after a deadline.
void readUntilShown(PtyReader& reader, EmulatedTerminal& term, const Canvas& canvas) {
    auto shows = [&] {
        for (int row = 0; row < canvas.rows; ++row)
            for (int col = 0; col < canvas.cols; ++col)
                if (term.at(row, col) != expectedCell(canvas.at(row, col), true, true)) return false;
        return true;
    };
    for (int waited = 0; !shows(); waited += 10) {
        ASSERT_LT(waited, 10000) << "the picture never arrived whole";
        std::string bytes = reader.take();
        if (bytes.empty()) usleep(10000);
        term.feed(bytes);
    }
}

TEST(PtyTerminal, AFlushIsOneWriteAndLeavesNothingBehind) {
    Pty p = openPty();
    ASSERT_TRUE(p.in && p.out);
    setenv("LC_ALL", "C.UTF-8", 1);
    PtyReader reader(p.master);
    initScreen(p.out, p.in, "tmux-256color");
    countedFd = fileno(p.out);
    EmulatedTerminal term(SCREEN_ROWS, SCREEN_COLS);
    Canvas shown;
    for (int which = 0; which < 4; ++which) {
        // Pictures that differ in every cell, every cell a colour of its own:
        // far more bytes than curses ever sent in one piece.
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) {
                int k = row * SCREEN_COLS + col + which;
                screenCells.at(row, col) = {uint8_t(which % 2 ? 0xB0 + k % 48 : 0x21 + k % 94),
                                            uint8_t(k % 8), uint8_t((k / 8 + which) % 8), uint8_t(k % 2)};
            }
        long before = countedWrites;
        flushScreen();
        EXPECT_EQ(countedWrites - before, 1) << "picture " << which;
        shown.reset(SCREEN_ROWS, SCREEN_COLS);
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) shown.at(row, col) = screenCells.at(row, col);
        // Every byte of it arrives without another flush.
        readUntilShown(reader, term, shown);
    }
    long before = countedWrites;
    flushScreen();
    EXPECT_EQ(countedWrites - before, 0) << "an unchanged picture is not written";
    countedFd = -1;
    endScreen();
    close(p.master);
}

TEST(PtyTerminal, FlowControlIsOffWhileRunningAndRestoredAtTheEnd) {
    Pty p = openPty();
    ASSERT_TRUE(p.in && p.out) << "no pseudo-terminal: " << std::strerror(errno);
    termios before{};
    ASSERT_EQ(tcgetattr(p.slave(), &before), 0);
    ASSERT_TRUE(before.c_iflag & IXON) << "a new pty starts with flow control on";

    initScreen(p.out, p.in, "tmux-256color");
    EXPECT_FALSE(flowControlOn(p.slave()));
    endScreen();
    termios after{};
    ASSERT_EQ(tcgetattr(p.slave(), &after), 0);
    EXPECT_TRUE(after.c_iflag & IXON);
    EXPECT_EQ(after.c_lflag, before.c_lflag) << "echo and line mode are back too";
    close(p.master);
}

TEST(PtyTerminal, TypedBytesArriveAsWholeKeysThroughCurses) {
    Pty p = openPty();
    ASSERT_TRUE(p.in && p.out);
    initScreen(p.out, p.in, "tmux-256color");
    struct Case {
        const char* what;
        std::string typed;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"ESC alone", "\x1b", {"Esc"}},
        {"Alt+x", "\x1bx", {"A-x"}},
        {"Ctrl+Shift+End", "\x1b[1;6F", {"C-S-End"}},
        {"End", "\x1b[4~", {"End"}},
        {"the keypad in application mode", "\x1bOq\x1bOM", {"KP1", "Enter"}},
        {"é", "\xc3\xa9", {"U+233=130"}},
        {"a lone 0xE0 does not hold back what follows", "\xe0", {"U+65533=none"}},
        {"... which comes as typed",
         "a\xc3\xa9"
         "b",
         {"a", "U+233=130", "b"}},
        {"Ctrl-S and Ctrl-Q are keys", "\x13\x11", {"C-s", "C-q"}},
    };
    // A key that never arrives must fail the test, not hang it.
    alarm(20);
    for (const Case& c : cases) {
        type(p, c.typed);
        std::vector<std::string> got;
        while (got.size() < c.keys.size()) got.push_back(keyName(waitKey()));
        EXPECT_EQ(got, c.keys) << c.what;
    }
    alarm(0);
    EXPECT_EQ(readKey().code, KeyCode::None);
    endScreen();
    close(p.master);
}

TEST(PtyTerminal, AHangUpIsRecordedAsSighupAndEndsAWait) {
    EXPECT_EXIT(
        {
            Pty p = openPty();
            if (!p.in || !p.out) std::_Exit(2);
            initScreen(p.out, p.in, "tmux-256color");
            if (terminalHungUp() || stopSignal() != 0) std::_Exit(3);
            close(p.master);
            alarm(10); // a wait that spins or blocks forever fails here
            if (readKey().code != KeyCode::None) std::_Exit(4);
            if (stopSignal() != SIGHUP) std::_Exit(5);
            if (waitKey().code != KeyCode::None) std::_Exit(6);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
