#include "export/asciicast.h"

#include <nlohmann/json.hpp>

#include "import/utf8.h"
#include "movie/timeline.h"
#include "screen/cp437.h"

namespace {

// PC colour numbers (blue = 1) to ANSI colour numbers (red = 1).
constexpr int PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The SGR sequence that selects `cell`'s colours from scratch. A bright
// foreground is one of the bright colours (SGR 90-97), not bold: many
// terminals draw bold text without brightening its colour.
std::string sgrFor(const Cell& cell) {
    std::string s = "\x1b[0";
    s += (cell.bright ? ";9" : ";3") + std::to_string(PC_TO_ANSI[cell.fg & 7]);
    s += ";4" + std::to_string(PC_TO_ANSI[cell.bg & 7]) + "m";
    return s;
}

// Whether two cells select the same colours; the terminal sees 3 bits of each.
bool sameColours(const Cell& a, const Cell& b) {
    return (a.fg & 7) == (b.fg & 7) && (a.bg & 7) == (b.bg & 7) && bool(a.bright) == bool(b.bright);
}

// Whether two cells look alike: byte 0 shows as a space.
bool sameLook(const Cell& a, const Cell& b) {
    return sameColours(a, b) && cp437ToUnicode(a.ch) == cp437ToUnicode(b.ch);
}

// Terminal output that turns `from` into `to`, writing only changed cells.
std::string screenDiff(const Frame& from, const Frame& to, Cell& pen, bool& penKnown) {
    std::string out;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        int cursorCol = -1;
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const Cell& cell = to.at(row, col);
            if (sameLook(cell, from.at(row, col))) continue;
            if (col != cursorCol)
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
            if (!penKnown || !sameColours(pen, cell)) out += sgrFor(cell);
            pen = cell;
            penKnown = true;
            appendUtf8(out, cp437ToUnicode(cell.ch));
            cursorCol = col + 1;
        }
    }
    return out;
}

// `s`, which must be UTF-8, as a JSON string literal.
std::string jsonString(const std::string& s) { return nlohmann::json(s).dump(); }

std::string event(int64_t tick, const std::string& data) {
    // Appended piece by piece: GCC 12's -Wrestrict misreads an inlined
    // `"[" + std::string` as an overlapping copy.
    std::string line = "[";
    line.append(tickSeconds(tick)).append(", \"o\", ").append(jsonString(data)).append("]\n");
    return line;
}

} // namespace

std::string exportAsciicast(const MovieData& movie) {
    std::string out;
    streamAsciicast(movie, [&](const std::string& line) { out += line; });
    return out;
}

void streamAsciicast(const MovieData& movie, const std::function<void(const std::string& line)>& write) {
    write("{\"version\": 2, \"width\": 80, \"height\": 25}\n");
    Frame shown = clearedScreen();
    Cell pen{};
    bool penKnown = false;
    bool cleared = false;
    sweepScreens(movie, [&](int64_t t, const Frame& next) {
        std::string diff = screenDiff(shown, next, pen, penKnown);
        shown = next;
        if (diff.empty()) return;
        if (!cleared) diff = "\x1b[?25l\x1b[0m\x1b[2J" + diff;
        cleared = true;
        write(event(t, diff));
    });
    write(event(ticksPlayed(movie), "\x1b[0m\x1b[?25h"));
}
