/*
 * Starts programs on pseudo-terminals and manages the user's terminal. RawMode saves the
 * terminal's modes, switches to raw mode and arms the fatal-signal restore with an empty reset
 * string, so only the modes come back. startInPty builds the argument array and the failure
 * message before forking, so the child only sets signals and the environment and then execs. The
 * parent keeps the non-blocking master side.
 */
#include "platform/pty.h"
#include "platform/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/file.h"

bool terminalSize(int fd, int& cols, int& rows) {
    winsize size{};
    // A zero column or row count means the size is unknown, so this returns false and leaves
    // `cols` and `rows` untouched.
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    cols = size.ws_col;
    rows = size.ws_row;
    return true;
}

RawMode::RawMode(int fd) : fd_(fd) {
    if (!isatty(fd) || tcgetattr(fd, &saved_) != 0) return;
    termios raw = saved_;
    cfmakeraw(&raw);
    active_ = tcsetattr(fd, TCSADRAIN, &raw) == 0;
    // A crash while raw must not leave the user's terminal raw.
    if (active_) armTerminalRestore(fd, "", saved_);
}

void RawMode::restore() {
    if (!active_) return;
    active_ = false;
    // Disarmed before the modes are set, so a fatal signal from here on ends the program without
    // the handler writing the modes a second time.
    disarmTerminalRestore();
    tcsetattr(fd_, TCSADRAIN, &saved_);
}

bool startInPty(const std::vector<std::string>& argv,
                const std::vector<std::pair<std::string, std::string>>& env, int cols, int rows,
                const termios* modes, PtyChild& child, std::string& why) {
    // Everything the new process needs is made before the fork.
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    std::string cannot = "cannot run " + (argv.empty() ? std::string() : argv[0]) + ": ";
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    termios childModes{};
    if (modes) childModes = *modes;
    int master = -1;
    // A null `modes` passes null, so the child gets the system's default modes; the size is always
    // given.
    pid_t pid = forkpty(&master, nullptr, modes ? &childModes : nullptr, &size);
    if (pid < 0) {
        why = "cannot start a pseudo-terminal: " + errnoReason(errno);
        return false;
    }
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        // The child inherits the parent's blocked signals and handlers, so both are cleared before
        // the exec.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE, SIGWINCH}) signal(sig, SIG_DFL);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        // With an empty argv the exec is skipped, and the child goes straight to the failure
        // message and status 127.
        if (words[0]) execvp(words[0], words.data());
        // The explicit carriage return starts the next line at the left even when `modes` turn off
        // newline translation.
        std::string message = cannot + errnoReason(errno) + "\r\n";
        ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
        (void)ignored;
        // _exit skips the parent's atexit handlers and stdio buffers, which the child inherited.
        _exit(127);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    child.pid = pid;
    child.master = master;
    return true;
}

int shellStatus(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    // For example, a process ended by SIGTERM (15) gives 143. Any other status gives 1.
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return 1;
}
