// Fitting a message that names a file into the columns a line has (CP437
// text, a column a byte): the reason keeps its room, the name gives way.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// `text` in at most `width` columns: whole when it fits, else its end (a
// path's file name) keeping two thirds of the room, or all its last
// component needs, after "..." in the middle; the end alone below 4 columns.
std::string shortenMiddle(std::string_view text, size_t width);

// `lead`, `name` and `tail` (the reason) as one line of at most `width`
// columns. Whole when it fits; else the name gives way first, shortened in
// its middle, then to "...", then to nothing (a tail's leading ": " going
// with it when nothing leads); then the lead, cut at its end before the
// tail; the tail is cut at its end only when it alone is too long. Each cut
// is marked "...".
std::string fitMessage(std::string_view lead, std::string_view name, std::string_view tail, size_t width);
// `text` fitted as fitMessage fits it around the first `name` it holds (cut
// at its end when it holds none, or `name` is empty).
std::string fitAround(std::string_view text, std::string_view name, size_t width);
