// cmvtool export --ans: one screen of a movie as ANSI art for the scene's
// readers (CP437, SAUCE), or as UTF-8 ANSI for today's terminals.
#pragma once
#include <string>
#include <vector>

#include "movie/reader.h"

struct AnsExportOptions {
    bool utf8 = false;
    std::string date; // SAUCE's date, CCYYMMDD
};

// The bytes of `screen`, `movie`'s width x height of it, with SAUCE credits
// from `movie`'s string table 1 (not in UTF-8). Appends warnings.
std::string exportAns(const MovieData& movie, const Frame& screen, const AnsExportOptions& options,
                      std::vector<std::string>& warnings);
