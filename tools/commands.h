// The cmvtool commands: info, check, make, export, find, cut, join and redact, behind one entry point
// so they can be run in-process as well as from the command line.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "tools/cli.h"

// Runs cmvtool with `args` (without the program name), writing results to
// `out` and messages to `err`; returns the exit status. Every message, and
// every text result, passes through safeText on its way.
int runCmvtool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Each command, given its arguments after the command name.
int infoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int makeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int findCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int cutCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int joinCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int redactCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int recCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The report of `cmvtool info` for `movie`, read from a file of `fileBytes`.
std::string describeMovie(const MovieData& movie, uint64_t fileBytes);
