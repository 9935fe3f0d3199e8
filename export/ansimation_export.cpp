/*
 * Turns a movie's playback into one timed ANSI stream. sweepScreens hands over each screen in tick
 * order, screenChange diffs it against the last screen written, and exportAnsimation pads with
 * carriage returns so each change's last byte lands where the baud rate allows by its tick. The
 * shown screen, the SGR state and the byte count carry across the sweep, so changes must be taken
 * in order.
 */
#include "export/ansimation_export.h"

#include <algorithm>

#include "import/ansi_writer.h"
#include "import/sauce.h"
#include "movie/timeline.h"

namespace {

// 8N1: a start bit, 8 data bits and a stop bit a byte; 100 ticks a second.
constexpr int64_t BIT_TICKS = 10 * 100;
// Carriage returns go out in pieces of at most 64 KiB, so a long pause never builds one huge
// string.
constexpr size_t PAD_CHUNK = 64 << 10;
// Only the first ten late ticks are listed in the warning; the rest are only counted.
constexpr size_t MOST_LATE_TICKS_NAMED = 10;
constexpr const char* START = "\x1b[0m\x1b[2J\x1b[=7l";

// How many bytes have arrived by the end of tick `tick`: byte n (counting
// from 1) arrives in tick n x 1000 / baud, rounded down.
int64_t bytesBy(int64_t tick, int64_t baud) { return ((tick + 1) * baud - 1) / BIT_TICKS; }

// Glyphs 0, 32 and 255 all leave a cell empty, so only its background shows.
bool blankGlyph(uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// Appends the cursor move from (row, col) to (toRow, toCol); a row of -1 is unknown.
void moveCursor(std::string& out, int row, int col, int toRow, int toCol) {
    if (row == toRow && col == toCol) return;
    out += "\x1b[";
    // Same row and further right: a relative CUF move, its count left out for a single step, so
    // (4,3) to (4,7) writes ESC[4C.
    if (row == toRow && toCol > col) {
        if (toCol - col > 1) out += std::to_string(toCol - col);
        out += 'C';
        return;
    }
    // Otherwise an absolute CUP move, 1-based, with the column left out when it is the first:
    // (2,0) becomes ESC[3H. A row of -1 always ends up here.
    out += std::to_string(toRow + 1);
    if (toCol > 0) {
        out += ';';
        out += std::to_string(toCol + 1);
    }
    out += 'H';
}

// The bytes that turn `from` into `to`; counts glyphs replaced.
std::string screenChange(const Frame& from, const Frame& to, SgrState& sgr, size_t& replaced) {
    std::string out;
    // Row -1 makes the first change's cursor move absolute.
    int row = -1, col = -1;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) {
            const Cell& cell = to.at(r, c);
            if (cellsLookAlike(from.at(r, c), cell)) continue;
            moveCursor(out, row, col, r, c);
            appendSgr(out, sgr, cell);
            // Each glyph that travellingGlyph swaps is counted for the warning about uncarriable
            // glyphs.
            uint8_t glyph = travellingGlyph(cell.ch);
            if (glyph != cell.ch) ++replaced;
            out += char(glyph);
            // Without autowrap the cursor stays in the last column.
            row = r;
            // After the last column the position is unknown, so the next move is absolute.
            col = c + 1 < SCREEN_COLS ? c + 1 : -1;
        }
    return out;
}

// The screen a reader starts from: spaces, white on black.
Frame blankScreen() {
    // Matches what the reset and clear at the start leave, so the first change is diffed against
    // it.
    Frame f;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) f.at(r, c) = Cell{' ', 7, 0, 0};
    return f;
}

} // namespace

// Only three bits of each colour count: {' ', fg 2, bg 1} and {0, fg 7, bg 9, bright} look alike,
// both blank on background 1.
bool cellsLookAlike(const Cell& a, const Cell& b) {
    if ((a.bg & 7) != (b.bg & 7)) return false;
    if (blankGlyph(a.ch) && blankGlyph(b.ch)) return true;
    return a.ch == b.ch && (a.fg & 7) == (b.fg & 7) && bool(a.bright) == bool(b.bright);
}

bool exportAnsimation(const MovieData& movie, const AnsimationOptions& options, const ByteSink& sink,
                      std::vector<std::string>& warnings, std::string& why) {
    const int64_t baud = options.baud;
    // With no ticks played this is -1, and bytesBy(-1) is 0, so nothing is padded.
    const int64_t lastTick = ticksPlayed(movie) - 1;
    // Checked before any byte is written; at 28800 baud, 28.8 bytes a tick, the cap is reached
    // after about 37.3 million ticks.
    if (bytesBy(lastTick, baud) > MAX_ANSIMATION_BYTES) {
        why = "at " + std::to_string(baud) + " baud the animation would take " +
              std::to_string(bytesBy(lastTick, baud)) + " bytes, more than " +
              std::to_string(MAX_ANSIMATION_BYTES) + "; give a lower --baud";
        return false;
    }
    int64_t written = 0;
    bool open = true;
    // Counts every byte even after the sink fails, but calls the sink only while it accepts, and
    // never with nothing.
    auto put = [&](std::string_view bytes) {
        if (open && !bytes.empty()) open = sink(bytes);
        written += int64_t(bytes.size());
    };
    auto padTo = [&](int64_t total) {
        const std::string chunk(PAD_CHUNK, '\r');
        while (open && written < total)
            put(std::string_view(chunk).substr(0, size_t(std::min<int64_t>(total - written, PAD_CHUNK))));
    };
    put(START);
    Frame shown = blankScreen();
    SgrState sgr;
    size_t replaced = 0;
    std::vector<int64_t> late;
    size_t lateCount = 0;
    sweepScreens(movie, [&](int64_t tick, const Frame& screen) {
        if (!open) return;
        std::string change = screenChange(shown, screen, sgr, replaced);
        // A screen that looks unchanged costs no bytes and no padding.
        if (change.empty()) return;
        shown = screen;
        int64_t due = bytesBy(tick, baud);
        // Pads so the change ends on its due count: at 28800 baud tick 10 is due 316 bytes, so a
        // 100-byte change starts after byte 216; if more are already written, nothing is padded
        // and it ends late.
        padTo(due - int64_t(change.size()));
        put(change);
        if (written > due) {
            ++lateCount;
            if (late.size() < MOST_LATE_TICKS_NAMED) late.push_back(tick);
        }
    });
    // Holds the last screen until the byte count of the last tick played.
    padTo(bytesBy(lastTick, baud));
    put("\x1b[0m");
    SauceText sauce;
    ArtCredits credits = artCredits(movie);
    sauce.title = credits.title.substr(0, SAUCE_TITLE_BYTES);
    sauce.author = credits.author.substr(0, SAUCE_AUTHOR_BYTES);
    sauce.group = credits.group.substr(0, SAUCE_GROUP_BYTES);
    sauce.date = options.date;
    // SAUCE's size field is 32 bits wide, so larger counts are clamped; it covers every byte
    // before the 0x1A.
    sauce.fileSize = uint32_t(std::min<int64_t>(written, UINT32_MAX));
    sauce.dataType = SAUCE_DATA_CHARACTER;
    sauce.fileType = SAUCE_FILE_ANSI;
    sauce.tInfo1 = SCREEN_COLS;
    sauce.tInfo2 = SCREEN_ROWS;
    sauce.font = "IBM VGA";
    put("\x1a" + sauceRecord(sauce));
    if (replaced > 0)
        warnings.push_back(std::to_string(replaced) + (replaced == 1 ? " cell holds" : " cells hold") +
                           " a glyph that ANSI art cannot carry (tab, line feed, carriage return, end of "
                           "file or ESC); written as the nearest glyph that can");
    if (lateCount > 0) {
        std::string ticks;
        for (size_t i = 0; i < late.size(); ++i) {
            if (i > 0) ticks += ", ";
            ticks += std::to_string(late[i]);
        }
        if (lateCount > late.size()) ticks += " and " + std::to_string(lateCount - late.size()) + " more";
        std::string w = "at " + std::to_string(baud) + " baud, ";
        if (lateCount == 1)
            w += "the change of screen at tick " + ticks +
                 " needs more bytes than its time allows; it shows late";
        else
            w += std::to_string(lateCount) + " changes of screen (at ticks " + ticks +
                 ") need more bytes than their time allows; they show late";
        warnings.push_back(w);
    }
    return true;
}
