// A movie as one self-contained web page: the player, the movie and the
// font in a single HTML file that loads nothing else.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "export/byte_sink.h"
#include "movie/reader.h"

struct HtmlOptions {
    std::string title;    // UTF-8, shown as the page's title
    std::string fileName; // the movie's file name, shown beside its strings
    int64_t poster = 0;   // the tick whose screen shows before playing
    bool autoplay = false;
    bool loop = false;
    double speed = 1;
};

// The slowest and fastest --speed a page accepts.
inline constexpr double HTML_MIN_SPEED = 0.1;
inline constexpr double HTML_MAX_SPEED = 100;

// Bytes from a movie or a file name as text for a page: strict UTF-8 is kept,
// anything else is read as CP437; control characters become spaces.
std::string pageText(std::string_view bytes);

// The title a page gets unless told otherwise: the text after "title=" in the
// first string-table entry that starts so (table 1 first), else the last
// component of `path`.
std::string defaultHtmlTitle(const MovieData& movie, const std::string& path);

// The copy of `movie` a page embeds: colours reduced to what a picture shows
// (0-7 and a bright flag of 0 or 1) and the cues' aux values dropped, so the
// page never grows with bytes that cannot change a pixel.
MovieData pageMovie(const MovieData& movie);

// The libansilove drawings a page paints with: the 256 glyphs, 80 a row, in
// bright white on black, as a PNG; and the RGB of each foreground colour
// (with the bright flag in bit 3) and each background colour.
struct GlyphAtlas {
    std::string png;
    uint32_t foreground[16] = {};
    uint32_t background[8] = {};
};
bool renderGlyphAtlas(GlyphAtlas& atlas, std::string& why);

// Writes the page for `movie` to `sink`. The movie is deflated and base64
// encoded; every text from it or from `options` is escaped, and a
// Content-Security-Policy admits only the page's own script and style and
// data: images. On failure sets `why`.
bool exportHtml(const MovieData& movie, const HtmlOptions& options, const ByteSink& sink, std::string& why);
