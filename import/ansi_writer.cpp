/*
 * Turns one screen into ANSI art bytes. ansScreenBytes walks the area row by row, asking appendSgr
 * for the shortest colour change before each cell and travellingGlyph for a byte that readers take
 * as a glyph. ansArtFile adds the end-of-file mark and a SAUCE record built from credits such as
 * artCredits reads. utf8ScreenBytes writes the same cells for terminals. SgrState carries what the
 * bytes so far have set, so each appendSgr call depends on the ones before it in the same output.
 */
#include "import/ansi_writer.h"

#include <algorithm>

#include "import/palette.h"
#include "import/sauce.h"
#include "import/source.h"
#include "import/utf8.h"
#include "import/utf8_ansi.h"

namespace {

constexpr uint8_t SAUCE_LETTER_SPACING_8 = 1 << 1;

// Puts ';' only between values, so 0, 1 and 31 build "0;1;31".
void addParam(std::string& params, int value) {
    if (!params.empty()) params += ';';
    params += std::to_string(value);
}

// "1 cell holds" / "2 cells hold".
std::string cells(size_t n) { return std::to_string(n) + (n == 1 ? " cell holds" : " cells hold"); }

} // namespace

void appendSgr(std::string& out, SgrState& state, const Cell& cell, SgrStyle style) {
    // Only the low three bits of each colour are written; brightness comes from cell.bright alone,
    // so fg 12 is written as colour 4.
    uint8_t fg = cell.fg & 7, bg = cell.bg & 7;
    bool bright = cell.bright != 0;
    if (state.known && state.fg == fg && state.bg == bg && state.bright == bright) return;
    std::string params;
    bool terminal = style == SgrStyle::Terminal;
    // Only a reset turns bold off in the scene's readers; a terminal's bright
    // colours are colours of their own.
    bool reset = !state.known || (!terminal && state.bright && !bright);
    if (reset) {
        addParam(params, 0);
        state = SgrState{};
    }
    if (bright && !state.bright && !terminal) addParam(params, 1);
    // In the terminal style, a change of brightness rewrites the foreground even when its index
    // stays the same, since 90-97 and 30-37 carry the brightness themselves.
    if (fg != state.fg || (terminal && (reset || bright != state.bright)))
        addParam(params, (terminal && bright ? 90 : 30) + ANSI_TO_PC[fg]);
    // After a terminal reset the background is always written, even black, so a terminal's default
    // background never shows.
    if (bg != state.bg || (terminal && reset)) addParam(params, 40 + ANSI_TO_PC[bg]);
    out += "\x1b[";
    out += params;
    out += 'm';
    // The state now matches the cell exactly and is known, so an identical next cell appends
    // nothing.
    state = SgrState{fg, bg, bright, true};
}

uint8_t travellingGlyph(uint8_t ch) {
    switch (ch) {
    case 9: return 'o'; // white circle
    case 10: return 8;  // inverse white circle: inverse bullet
    case 13: return 14; // eighth note: beamed notes
    case 26: return 16; // right arrow: right-pointing triangle
    case 27: return 17; // left arrow: left-pointing triangle
    default: return ch;
    }
}

ScreenArea clampedArea(int64_t width, int64_t height) {
    return ScreenArea{int(std::clamp<int64_t>(width, 1, SCREEN_COLS)),
                      int(std::clamp<int64_t>(height, 1, SCREEN_ROWS))};
}

std::string ansScreenBytes(const Frame& screen, ScreenArea area, size_t& replaced) {
    std::string out = "\x1b[0m";
    SgrState state;
    replaced = 0;
    for (int row = 0; row < area.height; ++row) {
        for (int col = 0; col < area.width; ++col) {
            const Cell& cell = screen.at(row, col);
            appendSgr(out, state, cell);
            uint8_t glyph = travellingGlyph(cell.ch);
            // Counted only when the byte was changed, which ansArtFile uses for its warning.
            if (glyph != cell.ch) ++replaced;
            out += char(glyph);
        }
        // A row narrower than 80 ends where readers disagree: at column 80, or
        // wrapped by itself at SAUCE's width. A move to the next row's start
        // brings both there.
        if (area.width < SCREEN_COLS && row + 1 < area.height) {
            out += "\x1b[";
            // CSI H rows count from 1, so the row after index `row` is row + 2; after row 0 this
            // writes ESC[2H.
            out += std::to_string(row + 2);
            out += 'H';
        }
    }
    out += "\x1b[0m";
    return out;
}

std::string utf8ScreenBytes(const Frame& screen, ScreenArea area) {
    std::string out = "\x1b[?7h";
    for (int row = 0; row < area.height; ++row) {
        SgrState state;
        // Each row starts unknown, so its first cell writes a reset and both colours; with the
        // reset at the row's end, no row inherits colours from the one before.
        state.known = false;
        for (int col = 0; col < area.width; ++col) {
            const Cell& cell = screen.at(row, col);
            appendSgr(out, state, cell, SgrStyle::Terminal);
            appendUtf8(out, utf8ArtCharacter(cell.ch));
        }
        out += "\x1b[0m\n";
    }
    return out;
}

ArtCredits artCredits(const MovieData& movie) {
    ArtCredits credits;
    bool title = false, author = false, group = false;
    // Only the first entry for each key counts; later duplicates are skipped by the flags.
    for (auto& [key, value] : movieMetadata(movie.stringTable1)) {
        if (key == "title" && !title) credits.title = value, title = true;
        if (key == "author" && !author) credits.author = value, author = true;
        if (key == "group" && !group) credits.group = value, group = true;
    }
    return credits;
}

std::string ansArtFile(const Frame& screen, ScreenArea area, const ArtCredits& credits,
                       const std::string& date, std::vector<std::string>& warnings) {
    size_t replaced = 0;
    std::string art = ansScreenBytes(screen, area, replaced);
    if (replaced > 0)
        warnings.push_back(cells(replaced) +
                           " a glyph that ANSI art cannot carry (tab, line feed, carriage return, end of "
                           "file or ESC); written as the nearest glyph that can");
    std::string cut;
    // Only names, for the warning, the fields longer than their SAUCE sizes; the values themselves
    // are passed on unchanged.
    auto fit = [&](const std::string& value, size_t bytes, const char* name) {
        if (value.size() <= bytes) return;
        if (!cut.empty()) cut += ", ";
        cut += name;
        cut += " to ";
        cut += std::to_string(bytes);
        cut += " bytes";
    };
    fit(credits.title, SAUCE_TITLE_BYTES, "the title");
    fit(credits.author, SAUCE_AUTHOR_BYTES, "the author");
    fit(credits.group, SAUCE_GROUP_BYTES, "the group");
    if (!cut.empty()) warnings.push_back("cut to fit SAUCE: " + cut);
    SauceText sauce;
    sauce.title = credits.title;
    sauce.author = credits.author;
    sauce.group = credits.group;
    sauce.date = date;
    // The size counts the art alone, taken before the end-of-file byte and the record are
    // appended.
    sauce.fileSize = uint32_t(art.size());
    sauce.dataType = SAUCE_DATA_CHARACTER;
    sauce.fileType = SAUCE_FILE_ANSI;
    sauce.tInfo1 = uint16_t(area.width);
    sauce.tInfo2 = uint16_t(area.height);
    sauce.flags = SAUCE_LETTER_SPACING_8;
    sauce.font = "IBM VGA";
    art += '\x1a';
    art += sauceRecord(sauce);
    return art;
}
