// Stop signals are only recorded by the handler, interrupt blocking calls,
// and end the process as the signal would once re-raised. A fatal signal
// puts the terminal back first, then ends the process as it would have.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include "platform/signals.h"

namespace {

TEST(StopSignals, AreRecordedThenReraisedAsThemselves) {
    for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                // SIGQUIT would leave a core file behind.
                rlimit noCore = {};
                setrlimit(RLIMIT_CORE, &noCore);
                installStopSignals();
                if (stopSignal() != 0) std::_Exit(3);
                std::raise(sig);
                // Still running: the handler only recorded it.
                if (stopSignal() != sig) std::_Exit(4);
                reraiseStopSignal();
                std::_Exit(5);
            },
            ::testing::KilledBySignal(sig), "")
            << "signal " << sig;
    }
}

TEST(StopSignals, InterruptABlockingRead) {
    EXPECT_EXIT(
        {
            installStopSignals();
            int fds[2];
            if (pipe(fds) != 0) std::_Exit(3);
            // A child keeps sending SIGTERM (for at most 5 s) until this
            // process, waiting on an empty pipe, has ended.
            pid_t parent = getpid();
            if (fork() == 0) {
                for (int i = 0; i < 500 && getppid() == parent; ++i) {
                    kill(parent, SIGTERM);
                    usleep(10 * 1000);
                }
                std::_Exit(0);
            }
            char c;
            ssize_t n = read(fds[0], &c, 1);
            std::_Exit(n < 0 && errno == EINTR && stopSignal() == SIGTERM ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(StopSignals, ReraiseWithoutASignalDoesNothing) {
    EXPECT_EXIT(
        {
            reraiseStopSignal();
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// A pseudo-terminal: the program's side (`terminal`) and the side that
// reads what the program writes (`screen`).
struct Pty {
    int screen = -1, terminal = -1;
    Pty() {
        screen = posix_openpt(O_RDWR | O_NOCTTY);
        if (screen < 0 || grantpt(screen) != 0 || unlockpt(screen) != 0) return;
        terminal = open(ptsname(screen), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        close(terminal);
        close(screen);
    }
    // What the program wrote, waiting up to a second for the first byte.
    std::string written() const {
        std::string bytes;
        pollfd p{screen, POLLIN, 0};
        while (poll(&p, 1, bytes.empty() ? 1000 : 50) == 1) {
            char buf[256];
            ssize_t n = read(screen, buf, sizeof buf);
            if (n <= 0) break;
            bytes.append(buf, size_t(n));
        }
        return bytes;
    }
};

TEST(FatalSignals, RestoreTheTerminalThenEndTheProgramAsTheyWould) {
    struct Case {
        const char* name;
        int sig;
        void (*fatal)();
    };
    const Case cases[] = {
        {"a write to a read-only page", SIGSEGV,
         [] {
             void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile char*>(page) = 1;
         }},
        {"abort", SIGABRT, [] { std::abort(); }},
        {"a sent SIGBUS", SIGBUS, [] { kill(getpid(), SIGBUS); }},
        {"a raised SIGFPE", SIGFPE, [] { std::raise(SIGFPE); }},
        {"a raised SIGILL", SIGILL, [] { std::raise(SIGILL); }},
    };
    for (const Case& c : cases) {
        Pty pty;
        ASSERT_GE(pty.terminal, 0) << "no pseudo-terminal";
        termios shell{};
        ASSERT_EQ(tcgetattr(pty.terminal, &shell), 0);
        ASSERT_TRUE(shell.c_lflag & ECHO);
        EXPECT_EXIT(
            {
                rlimit noCore = {};
                setrlimit(RLIMIT_CORE, &noCore);
                // The action the signal had before: the default (not a sanitizer's).
                std::signal(c.sig, SIG_DFL);
                termios program = shell;
                program.c_lflag &= tcflag_t(~(ECHO | ICANON));
                tcsetattr(pty.terminal, TCSANOW, &program);
                armTerminalRestore(pty.terminal, "[?1049l[?25h", shell);
                c.fatal();
                std::_Exit(3);
            },
            ::testing::KilledBySignal(c.sig), "")
            << c.name;
        EXPECT_EQ(pty.written(), "[?1049l[?25h") << c.name;
        termios after{};
        ASSERT_EQ(tcgetattr(pty.terminal, &after), 0);
        EXPECT_TRUE((after.c_lflag & ECHO) && (after.c_lflag & ICANON)) << c.name;
    }
}

TEST(FatalSignals, DisarmedLeaveTheTerminalAlone) {
    Pty pty;
    ASSERT_GE(pty.terminal, 0) << "no pseudo-terminal";
    termios shell{};
    ASSERT_EQ(tcgetattr(pty.terminal, &shell), 0);
    EXPECT_EXIT(
        {
            armTerminalRestore(pty.terminal, "reset", shell);
            disarmTerminalRestore();
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    pollfd p{pty.screen, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 200), 0) << "nothing written";
}

} // namespace
