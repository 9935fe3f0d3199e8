#include "import/recording_movie.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vterm.h>

#include "import/csi_cap.h"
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
// `screenReverse` says the whole screen is shown in reverse (DECSCNM).
Cell pcCell(const VTermScreenCell& in, bool screenReverse, CellLosses& losses) {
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
    // Reverse video swaps the colours' places; bold brightens the text. A
    // cell that holds no character was blanked by an erase, a scroll or a
    // resize, which terminals fill with the background colour alone: libvterm
    // 0.1.4 keeps the pen's reverse there, so only the screen's is kept.
    bool reverse = c == 0 ? screenReverse : bool(in.attrs.reverse);
    const VTermColor& textColour = reverse ? in.bg : in.fg;
    const VTermColor& paperColour = reverse ? in.fg : in.bg;
    int text = pcColour(textColour, true);
    if (in.attrs.bold && boldBrightens(textColour)) text |= 8;
    int paper = pcColour(paperColour, false);
    if (paper >= 8) ++losses.brightBackground;
    out.fg = uint8_t(text & 7);
    out.bright = uint8_t(text >> 3);
    out.bg = uint8_t(paper & 7);
    return out;
}

// The cursor as DECSC saves it: where it is, and the pen's attributes.
struct SavedCursor {
    VTermPos pos{0, 0};
    VTermValue pen[VTERM_N_ATTRS] = {};
};

// The pen attributes DECSC keeps, all but none.
constexpr VTermAttr PEN_ATTRS[] = {VTERM_ATTR_BOLD,  VTERM_ATTR_UNDERLINE,  VTERM_ATTR_ITALIC,
                                   VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE,    VTERM_ATTR_STRIKE,
                                   VTERM_ATTR_FONT,  VTERM_ATTR_FOREGROUND, VTERM_ATTR_BACKGROUND};

bool sameColour(const VTermColor& a, const VTermColor& b) {
    if (a.type != b.type) return false;
    if (VTERM_COLOR_IS_INDEXED(&a)) return a.indexed.idx == b.indexed.idx;
    return a.rgb.red == b.rgb.red && a.rgb.green == b.rgb.green && a.rgb.blue == b.rgb.blue;
}

bool sameCursor(const SavedCursor& a, const SavedCursor& b) {
    if (a.pos.row != b.pos.row || a.pos.col != b.pos.col) return false;
    for (VTermAttr attr : PEN_ATTRS) {
        const VTermValue &x = a.pen[attr], &y = b.pen[attr];
        bool same = vterm_get_attr_type(attr) == VTERM_VALUETYPE_COLOR  ? sameColour(x.color, y.color)
                    : vterm_get_attr_type(attr) == VTERM_VALUETYPE_BOOL ? bool(x.boolean) == bool(y.boolean)
                                                                        : x.number == y.number;
        if (!same) return false;
    }
    return true;
}

// Appends ";N" for each number in `numbers` to `out`. Appended piece by
// piece: GCC 12's -Wrestrict misreads an inlined `";" + std::string` as an
// overlapping copy.
void appendParameters(std::string& out, std::initializer_list<int> numbers) {
    for (int n : numbers) out.append(";").append(std::to_string(n));
}

// SGR parameters that select `colour` as text (base 30) or background (base 40).
std::string sgrColour(const VTermColor& colour, int base) {
    std::string s;
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        appendParameters(s, {base + 9});
    } else if (VTERM_COLOR_IS_INDEXED(&colour)) {
        int n = colour.indexed.idx;
        if (n < 8)
            appendParameters(s, {base + n});
        else if (n < 16)
            appendParameters(s, {base + 60 + n - 8});
        else
            appendParameters(s, {base + 8, 5, n});
    } else {
        appendParameters(s, {base + 8, 2, colour.rgb.red, colour.rgb.green, colour.rgb.blue});
    }
    return s;
}

// Terminal input that puts the cursor and pen back as `saved` holds them.
std::string restoreSequence(const SavedCursor& saved) {
    std::string s = "\x1b[";
    s.append(std::to_string(saved.pos.row + 1)).append(";").append(std::to_string(saved.pos.col + 1));
    s.append("H\x1b[0");
    const VTermValue* pen = saved.pen;
    if (pen[VTERM_ATTR_BOLD].boolean) s += ";1";
    if (pen[VTERM_ATTR_ITALIC].boolean) s += ";3";
    int underline = pen[VTERM_ATTR_UNDERLINE].number;
    if (underline == 1) s += ";4";
    if (underline == 2) s += ";21";
    if (underline == 3) s += ";4:3";
    if (pen[VTERM_ATTR_BLINK].boolean) s += ";5";
    if (pen[VTERM_ATTR_REVERSE].boolean) s += ";7";
    if (pen[VTERM_ATTR_STRIKE].boolean) s += ";9";
    int font = pen[VTERM_ATTR_FONT].number;
    if (font > 0 && font <= 9) appendParameters(s, {10 + font});
    // The colours go in an SGR of their own: with every attribute and two
    // 24-bit colours, one SGR would pass the 16 parameters libvterm holds.
    std::string colours = sgrColour(pen[VTERM_ATTR_FOREGROUND].color, 30);
    colours += sgrColour(pen[VTERM_ATTR_BACKGROUND].color, 40);
    s.append("m\x1b[").append(colours, 1, std::string::npos);
    return s + "m";
}

// A UTF-8 terminal emulated by libvterm, read back as a PC screen: its
// top-left 80 x 25 cells, refreshed row by row where the terminal changed.
//
// libvterm 0.1.4 keeps one saved cursor for both screens, where terminals
// keep one per screen: a program that enters the alternate screen while on it
// (ESC[?1049h twice) has the main screen's cursor come back wrong. A second,
// bare libvterm parser reads the same bytes to find where each sequence that
// saves or restores the cursor, or switches screens, ends; the terminal is
// fed up to there, and after a restore that missed, the cursor and pen the
// screen saved are put back. The same parser finds ESC[8;ROWS;COLSt, a
// program's request for a terminal size, followed when `followSizeRequests`.
//
// libvterm 0.1.4 writes a glyph two columns wide past the end of a row one
// column wide (a null pointer it dereferences), and a glyph's width is known
// only deep inside it, from a decoder whose state outlasts controls and
// escape sequences. So a terminal one column wide is emulated two columns
// wide, of which only the first is read back: whatever the bytes, libvterm
// never holds a row narrower than a glyph. Text there wraps after two
// columns, not one.
class Emulator {
  public:
    Emulator(int rows, int cols, bool followSizeRequests)
        : rows_(rows), cols_(cols), followSizeRequests_(followSizeRequests),
          vt_(vterm_new(rows, emulatedColumns(cols))), parser_(vterm_new(1, 1)) {
        vterm_set_utf8(vt_, 1);
        // Replies to the recorded program (device reports) have nowhere to go.
        vterm_output_set_callback(
            vt_, [](const char*, size_t, void*) {}, nullptr);
        state_ = vterm_obtain_state(vt_);
        screen_ = vterm_obtain_screen(vt_);
        static const VTermScreenCallbacks callbacks = {
            &Emulator::onDamage, nullptr, nullptr, &Emulator::onTermProp, nullptr, nullptr, nullptr, nullptr};
        vterm_screen_set_callbacks(screen_, &callbacks, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);

        vterm_set_utf8(parser_, 1);
        static const VTermParserCallbacks parsed = {&Emulator::onText,
                                                    &Emulator::onControl,
                                                    &Emulator::onEscape,
                                                    &Emulator::onCsi,
                                                    &Emulator::onString,
                                                    &Emulator::onString,
                                                    nullptr};
        vterm_parser_set_callbacks(parser_, &parsed, this);
        markAll();
    }
    ~Emulator() {
        vterm_free(parser_);
        vterm_free(vt_);
    }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Called with the new columns and rows when the output asks for a size.
    std::function<void(int cols, int rows)> onSizeRequest;

    // Feeds the terminal output bytes, each CSI sequence cut to the
    // parameters libvterm holds, for both parsers.
    void write(std::string_view output) {
        std::string_view bytes = cap_.pass(output);
        size_t fed = 0; // bytes given to the terminal
        for (size_t i = 0; i < bytes.size();) {
            if (!inSequence_) {
                // Outside a sequence, only ESC starts one (C1 bytes are text in UTF-8).
                const void* esc = std::memchr(bytes.data() + i, 0x1B, bytes.size() - i);
                size_t end = esc ? size_t(static_cast<const char*>(esc) - bytes.data()) : bytes.size();
                if (end > i) vterm_input_write(parser_, bytes.data() + i, end - i);
                i = end;
                if (i == bytes.size()) break;
                inSequence_ = true;
            }
            found_.kind = Found::None;
            vterm_input_write(parser_, bytes.data() + i, 1);
            // Whatever an ESC ended (a string, say), it starts a sequence.
            if (bytes[i] == 0x1B) inSequence_ = true;
            ++i;
            if (found_.kind == Found::None) continue;
            if (found_.kind == Found::Repeat) {
                // CAN instead of the final byte cancels the sequence.
                feed(bytes.substr(fed, i - 1 - fed));
                feed("\x18");
                fed = i;
                repeat(found_.glyph, found_.count);
                continue;
            }
            // The terminal gets all but the final byte, then the final byte.
            feed(bytes.substr(fed, i - 1 - fed));
            SavedCursor before = cursor();
            bool altBefore = alt_;
            feed(bytes.substr(i - 1, 1));
            fed = i;
            settle(found_, before, altBefore);
        }
        feed(bytes.substr(fed));
    }
    // Resizes the terminal, as the recorded one was.
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        vterm_set_size(vt_, rows, emulatedColumns(cols));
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
    // A sequence the bare parser saw end, that the terminal needs help with.
    struct Found {
        enum Kind { None, Save, Restore, Reset, Modes, Size, Repeat } kind = None;
        bool set = false;       // Modes: ESC[?...h rather than l
        std::vector<int> modes; // Modes: the DEC private modes named
        int rows = 0, cols = 0; // Size: 0 keeps the side as it is
        long count = 0;         // Repeat: how many times
        std::string glyph;      // Repeat: the glyph's UTF-8 bytes, empty for none
    };

    // The columns libvterm is given for a terminal `cols` wide: never fewer than a wide glyph takes.
    static int emulatedColumns(int cols) { return std::max(cols, 2); }

    void feed(std::string_view bytes) {
        if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
    }
    // REP (ESC[Nb) as xterm, xterm.js and tmux carry it out: the glyph just
    // before it, written `count` times, wrapping as text does. libvterm 0.1.4
    // loops forever on a REP after no glyph or a zero-width one. Once a
    // screenful and a row are written, each further row of repeats leaves
    // the screen and cursor as they were, so the work stays within a screen's.
    void repeat(const std::string& glyph, long count) {
        if (glyph.empty()) return;
        long cols = emulatedColumns(cols_);
        long full = long(rows_ + 1) * cols;
        if (count > full) count = full + (count - full) % cols;
        std::string run;
        for (long done = 0; done < count;) {
            run.clear();
            for (; done < count && run.size() < 4096 * glyph.size(); ++done) run += glyph;
            feed(run);
        }
    }
    // The last whole UTF-8 glyph at the end of `text`, or "" for none.
    static std::string lastGlyph(const std::string& text) {
        size_t start = text.size();
        while (start > 0 && (uint8_t(text[start - 1]) & 0xC0) == 0x80) --start;
        if (start == 0) return "";
        --start;
        uint8_t lead = uint8_t(text[start]);
        size_t length = lead < 0x80                   ? 1
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xC2                ? 2
                                                      : 0;
        return length == text.size() - start && lead != 0x7F ? text.substr(start) : "";
    }
    // The cursor and pen as they stand.
    SavedCursor cursor() const {
        SavedCursor c;
        vterm_state_get_cursorpos(state_, &c.pos);
        for (VTermAttr attr : PEN_ATTRS) vterm_state_get_penattr(state_, attr, &c.pen[attr]);
        return c;
    }
    // The cursor a restore on screen `alt` gives: the one saved there, else
    // the top-left corner with the default pen.
    SavedCursor savedOn(bool alt) const {
        if (saved_[alt]) return *saved_[alt];
        SavedCursor home;
        vterm_state_get_default_colors(state_, &home.pen[VTERM_ATTR_FOREGROUND].color,
                                       &home.pen[VTERM_ATTR_BACKGROUND].color);
        return home;
    }
    // Carries out `found` as terminals do, given the cursor and screen before
    // it, where libvterm does otherwise.
    void settle(const Found& found, const SavedCursor& before, bool altBefore) {
        SavedCursor want = before;
        bool alt = altBefore;
        bool restored = false;
        switch (found.kind) {
        case Found::None:
        case Found::Repeat: return;
        case Found::Save: saved_[alt] = before; return;
        case Found::Restore:
            want = savedOn(alt);
            restored = true;
            break;
        case Found::Reset:
            saved_[0].reset();
            saved_[1].reset();
            return;
        case Found::Size:
            if (!followSizeRequests_) return;
            {
                int rows = found.rows > 0 ? found.rows : rows_, cols = found.cols > 0 ? found.cols : cols_;
                if (rows > MAX_TERMINAL_SIDE || cols > MAX_TERMINAL_SIDE) return;
                resize(rows, cols);
                if (onSizeRequest) onSizeRequest(cols, rows);
            }
            return;
        case Found::Modes:
            for (int mode : found.modes) {
                if (mode == 1048 && found.set) {
                    saved_[alt] = want;
                } else if (mode == 1048) {
                    want = savedOn(alt);
                    restored = true;
                } else if (mode == 1049 && found.set) {
                    saved_[alt] = want;
                    alt = true;
                } else if (mode == 1049) {
                    alt = false;
                    want = savedOn(alt);
                    restored = true;
                } else if (mode == 47 || mode == 1047) {
                    alt = found.set;
                }
            }
            break;
        }
        if (!restored) return;
        SavedCursor now = cursor();
        if (!sameCursor(now, want)) {
            std::string fix = restoreSequence(want);
            vterm_input_write(vt_, fix.data(), fix.size());
        }
    }

    // The bare parser's callbacks. Text and strings end a sequence; so do
    // escapes and CSIs, the ones that matter noted in `found_`.
    // The last few bytes of text are kept, for a REP right after them.
    static int onText(const char* bytes, size_t len, void* user) {
        auto* self = static_cast<Emulator*>(user);
        self->inSequence_ = false;
        size_t n = 0;
        while (n < len && uint8_t(bytes[n]) >= 0x20) ++n;
        std::string& tail = self->textTail_;
        tail.append(bytes + (n > 8 ? n - 8 : 0), std::min<size_t>(n, 8));
        if (tail.size() > 8) tail.erase(0, tail.size() - 8);
        return int(n);
    }
    static int onControl(unsigned char, void* user) {
        static_cast<Emulator*>(user)->textTail_.clear();
        return 1;
    }
    static int onString(const char*, size_t, void* user) {
        auto* self = static_cast<Emulator*>(user);
        self->inSequence_ = false;
        self->textTail_.clear();
        return 1;
    }
    static int onEscape(const char* bytes, size_t len, void* user) {
        auto* self = static_cast<Emulator*>(user);
        self->inSequence_ = false;
        self->textTail_.clear();
        if (len == 1 && bytes[0] == '7') self->found_.kind = Found::Save;
        if (len == 1 && bytes[0] == '8') self->found_.kind = Found::Restore;
        if (len == 1 && bytes[0] == 'c') self->found_.kind = Found::Reset;
        return 1;
    }
    static int onCsi(const char* leader, const long args[], int argcount, const char* intermed, char command,
                     void* user) {
        auto* self = static_cast<Emulator*>(user);
        self->inSequence_ = false;
        std::string tail = std::move(self->textTail_);
        self->textTail_.clear();
        if (intermed && intermed[0]) return 1;
        bool dec = leader && leader[0] == '?' && leader[1] == 0;
        bool plain = !leader || leader[0] == 0;
        auto arg = [&](int i) {
            return i < argcount && !CSI_ARG_IS_MISSING(args[i]) ? long(CSI_ARG(args[i])) : 0L;
        };
        if (dec && (command == 'h' || command == 'l')) {
            Found found;
            found.kind = Found::Modes;
            found.set = command == 'h';
            for (int i = 0; i < argcount; ++i) {
                long mode = arg(i);
                if (mode == 47 || mode == 1047 || mode == 1048 || mode == 1049)
                    found.modes.push_back(int(mode));
            }
            if (!found.modes.empty()) self->found_ = std::move(found);
        } else if (plain && command == 'b') {
            self->found_.kind = Found::Repeat;
            self->found_.count = std::max(arg(0), 1L);
            self->found_.glyph = lastGlyph(tail);
        } else if (plain && command == 't' && arg(0) == 8) {
            self->found_.kind = Found::Size;
            self->found_.rows = int(std::min(arg(1), long(INT_MAX)));
            self->found_.cols = int(std::min(arg(2), long(INT_MAX)));
        }
        return 1;
    }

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
    // Follows which screen is shown, and whether the whole screen is reversed.
    static int onTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<Emulator*>(user);
        if (prop == VTERM_PROP_ALTSCREEN) self->alt_ = value->boolean;
        if (prop == VTERM_PROP_REVERSE && bool(value->boolean) != self->screenReverse_) {
            self->screenReverse_ = value->boolean;
            self->markAll();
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
                if (vterm_screen_get_cell(screen_, VTermPos{row, col}, &in))
                    cell = pcCell(in, screenReverse_, losses);
            }
            frame_.at(row, col) = cell;
        }
        rowStale_[row] = false;
    }

    int rows_;
    int cols_;
    bool followSizeRequests_;
    VTerm* vt_;
    VTerm* parser_; // a bare parser over the same bytes, to find where sequences end
    CsiParameterCap cap_;
    VTermState* state_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool inSequence_ = false;
    std::string textTail_; // the text just read, up to 8 bytes
    Found found_;
    bool alt_ = false;
    bool screenReverse_ = false;
    std::optional<SavedCursor> saved_[2]; // per screen: main, alternate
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
        report.markers.clear();
        report.exitStatus.clear();
        std::optional<double> limit = options.idleLimit;
        if (!limit && !options.keepPauses) limit = header.idleTimeLimit;

        // A recording without a size in its header (ttyrec) plays at the size
        // asked for, else at 80 x 24 and the sizes its output asks for.
        bool sizeAsked = !header.sizeGiven && options.width > 0 && options.height > 0;
        if (sizeAsked) header.width = options.width, header.height = options.height;
        Emulator terminal(header.height, header.width, !header.sizeGiven && !sizeAsked);
        auto grown = [&](int cols, int rows, const std::string& where) {
            pass.maxCols = std::max(pass.maxCols, cols);
            pass.maxRows = std::max(pass.maxRows, rows);
            if ((cols > SCREEN_COLS || rows > SCREEN_ROWS) && pass.oversize.empty())
                pass.oversize = where + "the terminal is " + sizeText(cols, rows) +
                                "; the movie keeps its top-left 80 x 25";
        };
        grown(header.width, header.height, kind == RecordingKind::Asciicast ? "line 1: " : "");
        RecordingEvent event;
        terminal.onSizeRequest = [&](int cols, int rows) {
            grown(cols, rows, "record " + std::to_string(event.line) + ": ");
        };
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
            if (event.type == Type::Marker) report.markers.emplace_back(tick, event.data);
            if (event.type == Type::Exit) report.exitStatus = event.data;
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
