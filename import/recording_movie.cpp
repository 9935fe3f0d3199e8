#include "import/recording_movie.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vterm.h>

#include "import/palette.h"
#include "import/screen_movie.h"
#include "screen/cp437.h"

namespace {

// The colour the terminal starts with and resets to: white on black.
constexpr Cell BLANK = {' ', 7, 0, 0};
// The last screen of a recording that gives no time after it holds this long.
constexpr int64_t DEFAULT_HOLD_TICKS = 100;
// A movie's ticks stop at 2^31 - 1, so later times all become that tick.
constexpr double MAX_TICKS = double(INT_MAX);

// Cells of the movie's screen that lost something on the way in.
struct CellLosses {
    int64_t unmapped = 0; // characters without a CP437 glyph, shown as '?'
    int64_t brightBackground = 0;
};

// A PC colour 0-15 for a terminal colour seen as text (`text`) or as the
// background: default text is white and the default background black;
// ANSI colours 0-15 keep their number in PC order; others go to the nearest
// PC colour, among all 16 for text and among the 8 dark ones for backgrounds.
int pcColour(const VTermColor& colour, bool text) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
    if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        int n = colour.indexed.idx;
        if (n < 16) return ANSI_TO_PC[n & 7] | (n & 8);
        return nearestPcColour(xterm256Rgb(n), text);
    }
    uint32_t rgb = uint32_t(colour.rgb.red) << 16 | uint32_t(colour.rgb.green) << 8 | colour.rgb.blue;
    return nearestPcColour(rgb, text);
}

// Whether bold brightens `colour`: the default and the eight dark ANSI colours.
bool boldBrightens(const VTermColor& colour) {
    return VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
           (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 8);
}

// The PC cell for one emulated cell, noting what it lost in `losses`.
Cell pcCell(const VTermScreenCell& in, CellLosses& losses) {
    Cell out = BLANK;
    uint32_t c = in.chars[0];
    if (c == 0 || c == 0xFFFFFFFFu) { // empty, or the right half of a wide character
        out.ch = ' ';
    } else if (c >= 0x20 && c < 0x7F) {
        out.ch = uint8_t(c);
    } else {
        int byte = c < 0x20 ? -1 : cp437FromUnicode(char32_t(c));
        out.ch = byte < 0 ? uint8_t('?') : uint8_t(byte);
        if (byte < 0) ++losses.unmapped;
    }
    // Reverse video swaps the colours' places; bold brightens the text.
    const VTermColor& textColour = in.attrs.reverse ? in.bg : in.fg;
    const VTermColor& paperColour = in.attrs.reverse ? in.fg : in.bg;
    int text = pcColour(textColour, true);
    if (in.attrs.bold && boldBrightens(textColour)) text |= 8;
    int paper = pcColour(paperColour, false);
    if (paper >= 8) ++losses.brightBackground;
    out.fg = uint8_t(text & 7);
    out.bright = uint8_t(text >> 3);
    out.bg = uint8_t(paper & 7);
    return out;
}

// A UTF-8 terminal emulated by libvterm, read back as a PC screen: its
// top-left 80 x 25 cells, refreshed row by row where the terminal changed.
class Emulator {
  public:
    Emulator(int rows, int cols) : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
        vterm_set_utf8(vt_, 1);
        // Replies to the recorded program (device reports) have nowhere to go.
        vterm_output_set_callback(
            vt_, [](const char*, size_t, void*) {}, nullptr);
        screen_ = vterm_obtain_screen(vt_);
        static const VTermScreenCallbacks callbacks = {
            &Emulator::onDamage, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        markAll();
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Feeds the terminal output bytes.
    void write(const std::string& bytes) {
        if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
    }
    // Resizes the terminal, as the recorded one was.
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        vterm_set_size(vt_, rows, cols);
        markAll();
    }
    // Whether the screen may have changed since it was last read.
    bool changed() const { return changed_; }
    // The screen as it stands.
    const Frame& screen() {
        for (int row = 0; row < SCREEN_ROWS; ++row)
            if (rowStale_[row]) refreshRow(row);
        changed_ = false;
        return frame_;
    }
    // What the screen's cells lost, as of the last `screen()`.
    CellLosses losses() const {
        CellLosses sum;
        for (const CellLosses& l : rowLosses_) {
            sum.unmapped += l.unmapped;
            sum.brightBackground += l.brightBackground;
        }
        return sum;
    }

  private:
    // Marks the rows of `rect` inside the kept 80 x 25 as needing a refresh.
    static int onDamage(VTermRect rect, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (rect.start_col >= SCREEN_COLS) return 1;
        for (int row = std::max(rect.start_row, 0); row < std::min(rect.end_row, SCREEN_ROWS); ++row) {
            self->rowStale_[row] = true;
            self->changed_ = true;
        }
        return 1;
    }
    // Marks every row as needing a refresh.
    void markAll() {
        std::fill(std::begin(rowStale_), std::end(rowStale_), true);
        changed_ = true;
    }
    // Reads row `row` back from the terminal, with its losses.
    void refreshRow(int row) {
        CellLosses& losses = rowLosses_[row];
        losses = {};
        for (int col = 0; col < SCREEN_COLS; ++col) {
            Cell cell = BLANK;
            if (row < rows_ && col < cols_) {
                VTermScreenCell in;
                if (vterm_screen_get_cell(screen_, VTermPos{row, col}, &in)) cell = pcCell(in, losses);
            }
            frame_.at(row, col) = cell;
        }
        rowStale_[row] = false;
    }

    int rows_;
    int cols_;
    VTerm* vt_;
    VTermScreen* screen_ = nullptr;
    Frame frame_{};
    bool rowStale_[SCREEN_ROWS] = {};
    CellLosses rowLosses_[SCREEN_ROWS] = {};
    bool changed_ = true;
};

// The tick of a time in seconds: round(seconds / 0.01), within a movie's range.
int64_t toTicks(double seconds) {
    double ticks = std::min(seconds * 100.0, MAX_TICKS);
    return std::llround(std::max(ticks, 0.0));
}

// "COLS x ROWS".
std::string sizeText(int cols, int rows) { return std::to_string(cols) + " x " + std::to_string(rows); }

// A hash of the screen's bytes, to find a kept frame's losses again.
uint64_t frameKey(const Frame& f) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(&f), sizeof f));
}

// What one run through the recording learned.
struct PassResult {
    int maxCols = 0;
    int maxRows = 0;
    std::string oversize; // where the terminal first grew beyond 80 x 25, and to what
    int64_t lastChange = 0;
    int64_t end = 0; // the tick at which the recording's time runs out
    std::string truncation;
};

} // namespace

bool recordingToMovie(const RecordingOpener& open, RecordingKind kind, const RecordingOptions& options,
                      MovieData& out, RecordingReport& report) {
    PassResult pass;
    int passes = 0;
    // Losses of the screens the second run shows, by screen, for the frames kept.
    std::unordered_map<uint64_t, CellLosses> lossesByScreen;

    ScreenReplay replay = [&](const ScreenSink& sink) {
        ++passes;
        pass = PassResult{};
        Frame blank;
        for (auto& column : blank.cells)
            for (Cell& c : column) c = BLANK;
        sink(0, blank);
        if (!report.error.empty()) return;
        std::string why;
        std::unique_ptr<ByteSource> source = open(why);
        if (!source) {
            report.error = why;
            report.ioError = true;
            return;
        }
        RecordingReader reader(*source, kind);
        RecordingHeader header;
        if (reader.readHeader(header) == RecordingReader::Status::Error) {
            report.error = reader.problem();
            return;
        }
        report.header = header;
        std::optional<double> limit = options.idleLimit;
        if (!limit && !options.keepPauses) limit = header.idleTimeLimit;

        Emulator terminal(header.height, header.width);
        auto grown = [&](int cols, int rows, const std::string& where) {
            pass.maxCols = std::max(pass.maxCols, cols);
            pass.maxRows = std::max(pass.maxRows, rows);
            if ((cols > SCREEN_COLS || rows > SCREEN_ROWS) && pass.oversize.empty())
                pass.oversize = where + "the terminal is " + sizeText(cols, rows) +
                                "; the movie keeps its top-left 80 x 25";
        };
        grown(header.width, header.height, kind == RecordingKind::Asciicast ? "line 1: " : "");
        auto show = [&](int64_t tick) {
            const Frame& screen = terminal.screen();
            sink(tick, screen);
            pass.lastChange = tick;
            CellLosses losses = terminal.losses();
            if (passes == 2 && (losses.unmapped || losses.brightBackground))
                lossesByScreen.emplace(frameKey(screen), losses);
        };

        double previous = 0;    // the last event's recorded time
        double timeline = 0;    // the same with pauses capped
        int64_t shownTick = 0;  // the tick the terminal's screen belongs to
        int64_t latestTick = 0; // the tick of the latest event of any kind
        RecordingEvent event;
        for (;;) {
            RecordingReader::Status status = reader.next(event);
            if (status == RecordingReader::Status::Error) {
                report.error = reader.problem();
                return;
            }
            if (status == RecordingReader::Status::End) break;
            timeline = limit ? timeline + std::min(event.time - previous, *limit) : event.time;
            previous = event.time;
            int64_t tick = toTicks(timeline / options.speed);
            latestTick = tick;
            using Type = RecordingEvent::Type;
            if (event.type != Type::Output && event.type != Type::Resize) continue;
            if (tick != shownTick && terminal.changed()) show(shownTick);
            shownTick = tick;
            if (event.type == Type::Output) {
                terminal.write(event.data);
            } else {
                terminal.resize(event.height, event.width);
                grown(event.width, event.height, "line " + std::to_string(event.line) + ": ");
            }
        }
        if (terminal.changed()) show(shownTick);
        pass.end = latestTick;
        if (header.duration && *header.duration > previous) {
            double rest = *header.duration - previous;
            if (limit) rest = std::min(rest, *limit);
            pass.end = std::max(pass.end, toTicks((timeline + rest) / options.speed));
        }
        pass.truncation = reader.truncation();
    };

    ScreenMovieStats stats = buildScreenMovie(replay, 0, out);
    if (!report.error.empty()) return false;

    // The end of the recording is the change that ends the last screen.
    int64_t lastEnd = pass.end > pass.lastChange ? pass.end - 1 : pass.lastChange + DEFAULT_HOLD_TICKS - 1;
    Cue& last = out.cues.back();
    last.end = int32_t(std::clamp<int64_t>(std::max<int64_t>(lastEnd, last.start), 0, INT_MAX));
    out.width = uint32_t(std::min(pass.maxCols, SCREEN_COLS));
    out.height = uint32_t(std::min(pass.maxRows, SCREEN_ROWS));

    CellLosses kept;
    for (const Frame& f : out.frames) {
        auto it = lossesByScreen.find(frameKey(f));
        if (it == lossesByScreen.end()) continue;
        kept.unmapped += it->second.unmapped;
        kept.brightBackground += it->second.brightBackground;
    }
    if (!pass.oversize.empty()) report.warnings.push_back(pass.oversize);
    if (kept.unmapped == 1)
        report.warnings.push_back("1 cell holds a character with no CP437 glyph; it shows as ?");
    else if (kept.unmapped)
        report.warnings.push_back(std::to_string(kept.unmapped) +
                                  " cells hold characters with no CP437 glyph; they show as ?");
    if (kept.brightBackground == 1)
        report.warnings.push_back("1 cell has a bright background, which a movie cannot hold; it shows dark");
    else if (kept.brightBackground)
        report.warnings.push_back(
            std::to_string(kept.brightBackground) +
            " cells have a bright background, which a movie cannot hold; they show dark");
    if (stats.step > 1)
        report.warnings.push_back("the recording shows " + std::to_string(stats.distinct) +
                                  " distinct screens, more than a movie's 1000 frames; the screen is sampled "
                                  "every " +
                                  std::to_string(stats.step) + " ticks (" + std::to_string(stats.step * 10) +
                                  " ms)");
    if (!pass.truncation.empty()) report.warnings.push_back(pass.truncation);
    return true;
}
