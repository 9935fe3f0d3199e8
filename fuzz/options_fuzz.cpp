// libFuzzer target over the viewer's command-line parser. The input is split
// at NUL bytes into arguments. Beyond "no crash", it checks the parser's
// promises: a usage error says what is wrong, a view to play names a file,
// and no named file is empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "viewer/options.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    CommandLine line = parseCommandLine(args);
    switch (line.action) {
    case CommandLine::Action::Usage: check(!line.error.empty()); break;
    case CommandLine::Action::View:
        check(!line.play || !line.files.empty());
        for (const std::string& file : line.files) check(!file.empty());
        break;
    case CommandLine::Action::Help:
    case CommandLine::Action::Version: break;
    }
    if (line.action != CommandLine::Action::Usage) check(line.error.empty());
    return 0;
}
