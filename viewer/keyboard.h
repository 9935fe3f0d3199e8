// Where the viewer's keys come from.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Standard input, unless one of `files` is "-" (standard input read as a
// file) and standard input is no terminal: then the controlling terminal
// (/dev/tty), as a pager reads its keys. Standard input when that cannot be opened.
FILE* keyboardStream(const std::vector<std::string>& files);
