// Stop signals are only recorded by the handler, interrupt blocking calls,
// and end the process as the signal would once re-raised.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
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

} // namespace
