/*
 * Reads keys from /dev/tty when "-" makes a non-terminal standard input a file; otherwise, or if
 * that fails to open, from stdin.
 */
#include "viewer/keyboard.h"

#include <algorithm>
#include <unistd.h>

#include "import/input.h"

FILE* keyboardStream(const std::vector<std::string>& files) {
    bool readsStdin = std::find(files.begin(), files.end(), STDIN_NAME) != files.end();
    if (!readsStdin || isatty(STDIN_FILENO)) return stdin;
    FILE* tty = std::fopen("/dev/tty", "re");
    return tty ? tty : stdin;
}
