// The terminal driver on a real pseudo-terminal: flow control is off while
// curses runs and back afterwards, typed bytes arrive as whole keys through
// curses itself, and a hang-up ends waits instead of spinning.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "platform/signals.h"
#include "screen/terminal.h"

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
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"ESC alone", "\x1b", {27}},
        {"Alt+x", "\x1bx", {IGNORED_KEY}},
        {"Ctrl+Shift+End (kEND6, a run-time code)", "\x1b[1;6F", {IGNORED_KEY}},
        {"End", "\x1b[4~", {KEY_CODE_END}},
        {"é", "\xc3\xa9", {0x82}},
        {"a lone 0xE0 does not hold back what follows", "\xe0", {0xE0}},
        {"... which comes as typed",
         "a\xc3\xa9"
         "b",
         {'a', 0x82, 'b'}},
        {"Ctrl-S and Ctrl-Q are keys", "\x13\x11", {0x13, 0x11}},
    };
    // A key that never arrives must fail the test, not hang it.
    alarm(20);
    for (const Case& c : cases) {
        type(p, c.typed);
        std::vector<int> got;
        while (got.size() < c.keys.size()) got.push_back(waitKey());
        EXPECT_EQ(got, c.keys) << c.what;
    }
    alarm(0);
    EXPECT_EQ(readKey(), NO_KEY);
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
            if (readKey() != NO_KEY) std::_Exit(4);
            if (stopSignal() != SIGHUP) std::_Exit(5);
            if (waitKey() != NO_KEY) std::_Exit(6);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
