// The cmvtool commands: info, check, make and export, behind one entry point
// so they can be run in-process as well as from the command line.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "movie/reader.h"

// Exit statuses shared by every command.
inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_INVALID = 1; // a malformed movie or source
inline constexpr int EXIT_USAGE = 2;   // bad arguments, or a file that cannot be read or written

// Runs cmvtool with `args` (without the program name), writing results to
// `out` and messages to `err`; returns the exit status.
int runCmvtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The report of `cmvtool info` for `movie`, read from a file of `fileBytes`.
std::string describeMovie(const MovieData& movie, uint64_t fileBytes);
