// cmvtool: makes, inspects and exports cellcine movies.
#include <iostream>
#include <string>
#include <vector>

#include "tools/commands.h"

// Runs the command named on the command line and returns its exit status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = runCmvtool(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : EXIT_USAGE;
}
