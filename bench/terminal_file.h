// The terminal driver started on a scratch file, for benchmarks that count
// what reaches the terminal: the file's growth is the bytes written.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <sys/stat.h>

#include "screen/terminal.h"

// Starts the driver once, as tmux-256color in a UTF-8 locale, rows x cols.
// curses writes straight to its output stream's descriptor, so the output
// is a real file rather than a FILE without one.
inline FILE* startTerminalOnFile(int rows, int cols) {
    static FILE* out = nullptr;
    if (out) return out;
    setenv("LC_ALL", "C.UTF-8", 1);
    out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    if (!out || !in) std::abort();
    initScreen(out, in, "tmux-256color");
    resizeterm(rows, cols);
    return out;
}

// Bytes the terminal file has been sent so far.
inline long bytesSentTo(FILE* out) {
    std::fflush(out);
    struct stat st {};
    fstat(fileno(out), &st);
    return long(st.st_size);
}
