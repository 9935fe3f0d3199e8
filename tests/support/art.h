// ANSI art written by tests.
#pragma once
#include <cstdio>
#include <string>

// Art of `rows` rows, each starting with its number ("0000", "0001", ...).
inline std::string numberedRows(int rows) {
    std::string art;
    char line[16];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(line, sizeof line, "%04d\r\n", r);
        art += line;
    }
    return art;
}
