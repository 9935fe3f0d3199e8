// A program run on a new pseudo-terminal, and the user's terminal in raw mode.
#pragma once
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

// The size of the terminal on `fd`; false when `fd` is no terminal or its size is unknown.
bool terminalSize(int fd, int& cols, int& rows);

// Raw mode on a terminal for as long as this lives: no echo, no line
// editing, no signals or flow control from keys, output passed as it is.
// Nothing happens when `fd` is no terminal. A fatal signal meanwhile puts the
// modes back before it ends the program.
class RawMode {
  public:
    explicit RawMode(int fd);
    ~RawMode() { restore(); }
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    // Whether the terminal was put in raw mode.
    bool active() const { return active_; }
    // The terminal's modes as they were before, when active.
    const termios& saved() const { return saved_; }
    // Puts the terminal's modes back (once; later calls do nothing).
    void restore();

  private:
    int fd_;
    bool active_ = false;
    termios saved_{};
};

// A program running on the terminal side of a pseudo-terminal.
struct PtyChild {
    pid_t pid = -1;  // also its session and process group
    int master = -1; // the pseudo-terminal's other side, non-blocking, close-on-exec
};

// Runs `argv` (argv[0] searched in PATH) as the leader of a new session on a
// new pseudo-terminal of `cols` x `rows` with the modes `modes` (null: the
// system's defaults), its environment this process's plus `env`. A program
// that cannot be run writes "cannot run NAME: REASON" on its terminal and
// exits with status 127, as shells do. Signals come to the program with
// their default dispositions and none blocked. On failure sets `why`.
bool startInPty(const std::vector<std::string>& argv,
                const std::vector<std::pair<std::string, std::string>>& env, int cols, int rows,
                const termios* modes, PtyChild& child, std::string& why);

// A wait status as a shell's exit status: the exit code, or 128 plus the
// number of the signal that ended the process.
int shellStatus(int waitStatus);
