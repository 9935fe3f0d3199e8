// The asciicast recording, checked line by line and against the viewer's
// own playback.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export/asciicast.h"
#include "import/description.h"
#include "movie/movie.h"
#include "movie/timeline.h"
#include "platform/clock.h"
#include "screen/cp437.h"
#include "screen/screen.h"
#include "tests/support/virtual_clock.h"

namespace {

Frame blankFrame() {
    Frame f;
    for (auto& column : f.cells)
        for (Cell& c : column) c = {' ', 0, 0, 0};
    return f;
}

// Splits on newlines and drops them; a last line without a newline is still kept, and empty text
// gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(AsciicastTest, RecordsEachChangeOnceLineByLine) {
    MovieData m;
    m.frameCount = 2;
    m.frames.assign(2, blankFrame());
    // Colour 4 goes out as SGR 31 and bright colour 7 as 97, in the ANSI order MiniTerminal
    // undoes; byte 0xC4 goes out as the UTF-8 glyph ─.
    m.frames[0].at(0, 0) = {'A', 4, 0, 0};
    m.frames[0].at(0, 1) = {0xC4, 7, 0, 1};
    // A quote and a backslash, which the event string must carry JSON-escaped.
    m.frames[0].at(0, 2) = {'"', 7, 0, 1};
    m.frames[0].at(0, 3) = {'\\', 7, 0, 1};
    m.frames[1].at(0, 1) = {'B', 2, 1, 0};
    m.frames[1].at(2, 79) = {0xB0, 14, 9, 0}; // colour numbers above 7 keep their low 3 bits
    // The second cue shows frame 1 at tick 1 only, with CUE_SKIP_BLANKS, so its blank cells leave
    // the first cue's cells in place and only its two other cells are written.
    m.cues = {{0, 0, 2}, {1, 1, 1, -1, -1, -1, CUE_SKIP_BLANKS}};

    // Times are hundredths of a second per tick. The first event hides the cursor, resets and
    // clears before drawing, and later events hold only cells that change.
    std::vector<std::string> want = {
        R"({"version": 2, "width": 80, "height": 25})",
        R"([0.00, "o", "\u001b[?25l\u001b[0m\u001b[2J\u001b[1;1H\u001b[0;31;40mA\u001b[0;97;40m─\"\\"])",
        R"([0.01, "o", "\u001b[1;2H\u001b[0;32;44mB\u001b[3;80H\u001b[0;33;44m░"])",
        // The skipping cue has ended: the opaque first cue covers both cells again.
        R"([0.02, "o", "\u001b[1;2H\u001b[0;97;40m─\u001b[3;80H\u001b[0;30;40m "])",
        R"([0.04, "o", "\u001b[0m\u001b[?25h"])",
    };
    EXPECT_EQ(lines(exportAsciicast(m)), want);
}

TEST(AsciicastTest, HonoursWidthHeightAndSkipsFramesOutsideTheStore) {
    MovieData m;
    m.frameCount = 1;
    // With a 1 by 1 size only cell (0, 0) is drawn; y and z lie outside it, yet the header still
    // declares 80 by 25.
    m.width = 1;
    m.height = 1;
    m.frames.assign(1, blankFrame());
    m.frames[0].at(0, 0) = {'x', 7, 0, 0};
    m.frames[0].at(0, 1) = {'y', 7, 0, 0};
    m.frames[0].at(1, 0) = {'z', 7, 0, 0};
    // Frames 1000 and -7 are outside the single stored frame and give no output, so the first
    // event waits for the third cue at tick 3.
    m.cues = {{1000, 0, 5}, {-7, 0, 5}, {0, 3, INT_MAX}};
    std::vector<std::string> want = {
        R"({"version": 2, "width": 80, "height": 25})",
        R"([0.03, "o", "\u001b[?25l\u001b[0m\u001b[2J\u001b[1;1H\u001b[0;37;40mx"])",
        R"([21474836.48, "o", "\u001b[0m\u001b[?25h"])",
    };
    EXPECT_EQ(lines(exportAsciicast(m)), want);
}

// --- Cross-check against the viewer's playback ---

// Records the screen buffer at every flush of a playback.
class RecordingIo final : public PlaybackIo {
  public:
    Clock& clock() override { return clock_; }
    // Each poll counts one tick and reports no key; the test later requires the count to equal
    // ticksPlayed.
    Key pollKey() override {
        ++ticks;
        return {};
    }
    // Stores a copy of the screen buffer together with the tick at which it was shown.
    void flush() override { shown.push_back({ticks, screenCells}); }
    struct Shot {
        int tick;
        Frame screen;
    };
    std::vector<Shot> shown;
    int ticks = 0;

  private:
    VirtualClock clock_;
};

// A terminal that understands what the export writes: cursor moves, SGR and
// UTF-8 glyphs. Cells hold CP437 bytes so they compare with the buffer.
struct MiniTerminal {
    Frame screen = blankFrame();
    int row = 0, col = 0;
    Cell pen{' ', 7, 0, 0};

    static std::string unescapeJson(const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != '\\') {
                out += s[i];
            } else if (s[++i] == 'u') {
                out += char(std::stoi(s.substr(i + 1, 4), nullptr, 16));
                i += 4;
            } else {
                out += s[i];
            }
        }
        return out;
    }

    void run(const std::string& data) {
        // Maps ANSI colour order to PC order, so SGR 31 (ANSI 1, red) sets fg 4.
        static const uint8_t ANSI_TO_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        for (size_t i = 0; i < data.size();) {
            if (data[i] == '\x1b') {
                // Skips ESC and '[' and reads up to the first H, m, J, l or h. In ?25l the
                // parameter ?25 reads as 0, and l and h change nothing here.
                size_t end = data.find_first_of("HmJlh", i + 2);
                std::string params = data.substr(i + 2, end - i - 2);
                char op = data[end];
                std::vector<int> p;
                std::istringstream in(params);
                for (std::string v; std::getline(in, v, ';');)
                    p.push_back(v.empty() || v[0] == '?' ? 0 : std::stoi(v));
                // 1-based row;column, so 3;80 puts the cursor at row 2, column 79.
                if (op == 'H') row = p.at(0) - 1, col = p.at(1) - 1;
                if (op == 'J') screen = blankFrame();
                if (op == 'm')
                    for (int v : p) {
                        // Parameters are applied in order, so in 0;97;40 the reset comes first and
                        // the colours then override it.
                        if (v == 0) pen = {' ', 7, 0, 0};
                        if (v == 1) pen.bright = 1;
                        if (v >= 30 && v <= 37) pen.fg = ANSI_TO_PC[v - 30];
                        if (v >= 90 && v <= 97) pen.fg = ANSI_TO_PC[v - 90], pen.bright = 1;
                        if (v >= 40 && v <= 47) pen.bg = ANSI_TO_PC[v - 40];
                    }
                i = end + 1;
                continue;
            }
            // Any other byte starts a UTF-8 glyph: a lead byte below 0x80 means 1 byte, 110xxxxx
            // means 2, anything else 3. For ─ (E2 94 80), 0x2, then 0x14, then 0x00 combine to
            // U+2500.
            size_t len = (uint8_t(data[i]) < 0x80) ? 1 : (uint8_t(data[i]) >> 5) == 6 ? 2 : 3;
            char32_t c = len == 1 ? char32_t(data[i]) : len == 2 ? data[i] & 0x1F : data[i] & 0x0F;
            for (size_t k = 1; k < len; ++k) c = c << 6 | (data[i + k] & 0x3F);
            i += len;
            // Each glyph must map back to a CP437 byte and fall inside the screen. It then takes
            // the pen's colours, and the cursor moves one column right.
            ASSERT_GE(cp437FromUnicode(c), 0);
            ASSERT_TRUE(row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLS);
            screen.at(row, col) = {uint8_t(cp437FromUnicode(c)), pen.fg, pen.bg, pen.bright};
            ++col;
        }
    }
};

// The buffer cell as a terminal shows it: byte 0 as a space, 3-bit colours.
Cell shown(Cell c) {
    // Compares as the terminal shows: {0, 9, 12, 2} becomes {' ', 1, 4, 1}.
    return {c.ch == 0 ? uint8_t(' ') : c.ch, uint8_t(c.fg & 7), uint8_t(c.bg & 7), uint8_t(c.bright != 0)};
}

TEST(AsciicastTest, ReplaysToTheSameScreensAsPlayback) {
    // Overlapping cues, transparent blanks, a partial size, a hole in the
    // timeline and a cue without a frame.
    const char* text = "size 60 20\n"
                       "color r red black\ncolor B white blue bright\n"
                       "frame back\n|╔══╗ ░▒▓ back\n|║  ║\ncolors\n|rrrr BBB\nend\n"
                       "frame spot\n|   ☺\nend\n"
                       "frame moved from spot shift 7 1\n"
                       "cue back 0 30\ncue spot 5 12 blanks\ncue moved 10 40 blanks\ncue none 0 55\n"
                       "cue back 50 52\n";
    MovieData data;
    SourceError error;
    ASSERT_TRUE(parseDescription(text, "t.txt", nullptr, data, error)) << error.message;

    auto movie = std::make_unique<Movie>();
    movie->frameCount = data.frameCount;
    movie->width = data.width;
    movie->height = data.height;
    for (size_t i = 0; i < data.frames.size(); ++i) movie->frames[i] = data.frames[i];
    movie->cues = data.cues;
    // Playback draws into the buffer that flush copies, so it starts cleared, as the recording
    // does with its first clear.
    clearScreen();
    RecordingIo io;
    movie->play(io);
    // One poll per tick puts the flush ticks on the recording's time scale.
    ASSERT_EQ(io.ticks, ticksPlayed(data));

    std::vector<std::string> recording = lines(exportAsciicast(data));
    MiniTerminal term;
    // The first line is the header, so events start at index 1.
    size_t next = 1;
    for (const RecordingIo::Shot& shot : io.shown) {
        // Apply every event timed at or before this tick.
        for (; next < recording.size(); ++next) {
            const std::string& line = recording[next];
            // The time with its point removed counts ticks: "0.04" becomes "004", read as 4. This
            // needs exactly two decimals.
            std::string time = line.substr(1, line.find(',') - 1);
            time.erase(time.find('.'), 1);
            if (std::stoll(time) > shot.tick) break;
            // The event text runs from after "o", " to two characters before the end, which drops
            // the closing quote and bracket.
            size_t start = line.find("\"o\", \"") + 6;
            term.run(MiniTerminal::unescapeJson(line.substr(start, line.size() - start - 2)));
        }
        for (int r = 0; r < SCREEN_ROWS; ++r)
            for (int c = 0; c < SCREEN_COLS; ++c)
                ASSERT_EQ(term.screen.at(r, c), shown(shot.screen.at(r, c)))
                    << "tick " << shot.tick << " row " << r << " col " << c;
    }
    // Only the final cursor-show line may stay unapplied, because its time is after the last
    // flush.
    EXPECT_EQ(next, recording.size() - 1) << "events after the last flush";
    std::string last = "[";
    last.append(tickSeconds(ticksPlayed(data))).append(R"(, "o", "\u001b[0m\u001b[?25h"])");
    EXPECT_EQ(recording.back(), last);
}

} // namespace
