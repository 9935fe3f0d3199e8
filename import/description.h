// The movie description: a readable text source that `cmvtool make` turns
// into a movie, optionally starting with a UTF-8 byte-order mark. One
// statement a line; outside a frame, '#' at the start of a line begins a
// comment. Inside a frame every line is a row, "colors" or "end", so that no
// row moves up unnoticed. Statements:
//
//   size W H                       columns and rows shown (0-80, 0-25; default 80 25)
//   color L FG BG [bright]         colour letter L (one ASCII character) for colour rows
//   default FG BG [bright]         colour of cells without a letter (white black)
//   frame NAME                     a frame from the rows that follow, up to "end":
//   |text row                        up to 25 rows of up to 80 glyphs, UTF-8 CP437
//   colors                           optional: colour rows, one letter per cell
//   |colour row                      (a space or a missing letter: the default)
//   end
//   frame NAME ans FILE            a frame from ANSI art (FILE relative to the source)
//   frame NAME from OTHER [shift DX DY]   a copy of an earlier frame, moved
//   cue FRAME START END [blanks] [aux A0 A1 A2] [flags N]
//                                  FRAME is a name, an index or "none" (-1);
//                                  START and END are ticks (10 ms) or seconds
//                                  with an "s" ("2.5s"); both are inclusive
//   string 1|2 [TEXT]              an entry of string table 1 or 2; no text: empty
//   marker TIME [LABEL]            a place on the timeline (ticks or seconds, 0 or
//                                  more), kept in string table 1 as "marker=TICK LABEL"
//
// Colours are black blue green cyan red magenta yellow white, or 0-7.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "movie/reader.h"

// Why a source was refused. `io` is set when a file it names could not be read.
struct SourceError {
    std::string message; // "NAME:LINE: what is wrong"
    bool io = false;
};

// Reads the whole file `path` into `bytes`; on failure sets `why`.
using SourceReader = std::function<bool(const std::string& path, std::string& bytes, std::string& why)>;

// Parses description `text`, read from `name` (for messages and to resolve
// the files it names, read through `read`), into `out`. On a fault returns
// false and fills `error`; `out` is then unspecified.
bool parseDescription(std::string_view text, const std::string& name, const SourceReader& read,
                      MovieData& out, SourceError& error);
