/*
 * Parses a line-based movie description into MovieData: its size, colour letters, a default ink,
 * frames drawn as text grids, loaded from ANSI files or copied with a shift, and cues, strings and
 * markers. parseDescription builds a Parser that splits the text into lines up front; run then
 * walks them and hands each statement line to its handler, while a frame's grid reads its own body
 * lines by moving the shared line counter. Colour letters and the default ink are parser state, so
 * they affect only frames defined after them. Cues wait until every frame is known, so a cue may
 * name a later frame. The first error stops the parse and is written to SourceError as
 * name:line[:column]: message, with io set only when a referenced file cannot be read.
 */
#include "import/description.h"

#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "import/ansi.h"
#include "import/utf8.h"
#include "movie/markers.h"
#include "platform/safe_text.h"
#include "screen/cp437.h"

namespace {

// Indexed by colour number: parseColor maps the name at index i, or the digit i, to i, so "red"
// and "4" give the same colour.
constexpr const char* COLOR_NAMES[8] = {"black", "blue",    "green",  "cyan",
                                        "red",   "magenta", "yellow", "white"};

// A colour without a glyph: foreground, background, bright.
struct Ink {
    // Ink 7 on 0, not bright, holds until a "default" line replaces it.
    uint8_t fg = 7, bg = 0, bright = 0;
};

// A cue whose frame may be named before the frame is defined.
struct PendingCue {
    Cue cue;
    // When set, run fills cue.frame from frameIndex_ once all frames are parsed; when empty,
    // cue.frame already holds the number, or -1 for "none".
    std::string frameName; // empty when given as a number
    // The cue statement's own line, so an error found later in run still points at the cue.
    int line = 0;
};

// Characters of a word from the file that a message quotes; a longer word is cut.
constexpr size_t QUOTED_CHARACTERS = 40;

// `word` in double quotes for a message: its first QUOTED_CHARACTERS
// characters (a byte that is not UTF-8 counts as one), escaped, and "..."
// after a cut.
std::string quoted(std::string_view word) {
    // end is a byte offset that moves by one UTF-8 character per pass, or by one byte when
    // nextUtf8 rejects it; a 45-character word stops after 40 characters and gets "..." inside the
    // closing quote.
    size_t end = 0;
    for (size_t n = 0; end < word.size() && n < QUOTED_CHARACTERS; ++n)
        if (!nextUtf8(word, end)) ++end;
    std::string out = "\"";
    out += safeText(word.substr(0, end));
    out += end < word.size() ? "...\"" : "\"";
    return out;
}

// Words are views into `s`, split on spaces and tabs only; runs of them collapse, so "cue  a\t1 2"
// gives four words.
std::vector<std::string_view> splitWords(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A cue uses "none" for no frame, so it is refused as a name; and since a name cannot start with a
// digit, a cue's frame word is never both a number and a name.
bool validName(std::string_view s) {
    if (s.empty() || !(std::isalpha(uint8_t(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(uint8_t(c)) || c == '_' || c == '-')) return false;
    return s != "none";
}

// The whole string must be consumed: "0x1F" is read in base 16 as 31, "12a" fails, and "0x" alone
// is too short for the prefix and fails at its 'x'. std::from_chars takes '-' only for signed T
// and never '+', so a negative value fails for an unsigned field, as does any value out of T's
// range.
template <typename T> bool parseNumber(std::string_view s, T& v) {
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        base = 16;
    }
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    return ec == std::errc() && end == s.data() + s.size();
}

// A tick count: whole ticks, or seconds with at most two decimals and an "s".
bool parseTicks(std::string_view s, int32_t& ticks) {
    // Without a trailing 's' the word is a plain tick count, hex allowed.
    if (s.empty() || s.back() != 's') return parseNumber(s, ticks);
    s.remove_suffix(1);
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    size_t dot = s.find('.');
    std::string_view whole = s.substr(0, dot), frac = dot == s.npos ? "" : s.substr(dot + 1);
    // Worked: "1.5s" gives whole "1" and frac "5"; f becomes 50 below, so 150 ticks. "2s" gives
    // 200. ".5s", "1.s" and "1.234s" are refused here.
    if (whole.empty() || frac.size() > 2 || (dot != s.npos && frac.empty())) return false;
    int64_t w = 0, f = 0;
    // The sign was taken off above, so a second '-' in either part parses as negative and is
    // refused.
    if (!parseNumber(whole, w) || w < 0 || (!frac.empty() && (!parseNumber(frac, f) || f < 0))) return false;
    if (frac.size() == 1) f *= 10;
    if (w > INT32_MAX / 100) return false;
    // The "s" form counts 100 ticks per second.
    int64_t t = w * 100 + f;
    ticks = int32_t(negative ? -t : t);
    return true;
}

// Case matters: "Red" and "8" both fail.
bool parseColor(std::string_view s, uint8_t& c) {
    for (int i = 0; i < 8; ++i)
        if (s == COLOR_NAMES[i] || (s.size() == 1 && s[0] == char('0' + i))) {
            c = uint8_t(i);
            return true;
        }
    return false;
}

class Parser {
  public:
    // The lines are views into `text`, which must outlive the parser; parseDescription keeps both
    // within one expression. A final "\n" adds no empty last line, and "\r\n" endings lose their
    // '\r'.
    Parser(std::string_view text, const std::string& name, const SourceReader& read, SourceError& error)
        : name_(name), read_(read), error_(error) {
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            std::string_view line = text.substr(start, nl == text.npos ? text.npos : nl - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines_.push_back(line);
            if (nl == text.npos) break;
            start = nl + 1;
        }
    }

    bool run(MovieData& out) {
        // Reset first, so after a failure `out` holds whatever was parsed before the error.
        out = MovieData{};
        // lineNo_ is 1-based and shared: grid advances it through a frame's body, and this loop
        // resumes after that frame's "end".
        for (lineNo_ = 1; size_t(lineNo_) <= lines_.size(); ++lineNo_) {
            std::string_view line = trimLeft(lines_[size_t(lineNo_) - 1]);
            // A '#' after indentation also makes a comment line here, though grid refuses comments
            // inside a frame.
            if (line.empty() || line[0] == '#') continue;
            if (!statement(line, out)) return false;
        }
        if (out.frames.empty()) return failAt(0, "the movie has no frames; add at least one \"frame\"");
        // Resolved only now, so a cue may name a frame defined after it; cues keep file order in
        // out.cues. A numbered cue at or past the frame count fails at its own line, while -1
        // passes the bound.
        for (const PendingCue& p : cues_) {
            Cue cue = p.cue;
            if (!p.frameName.empty()) {
                auto it = frameIndex_.find(p.frameName);
                if (it == frameIndex_.end())
                    return failAt(p.line, "cue names frame \"" + p.frameName + "\", which is not defined");
                cue.frame = int16_t(it->second);
            } else if (cue.frame >= int(out.frames.size())) {
                return failAt(p.line, "cue frame " + std::to_string(cue.frame) +
                                          " does not exist: the movie has " +
                                          std::to_string(out.frames.size()) + " frames, numbered from 0");
            }
            out.cues.push_back(cue);
        }
        out.frameCount = int32_t(out.frames.size());
        return true;
    }

  private:
    const std::string& name_;
    const SourceReader& read_;
    SourceError& error_;
    std::vector<std::string_view> lines_;
    int lineNo_ = 0;
    // One optional Ink per ASCII byte, set by "color"; a letter left unset is an error in a colour
    // row, not the default ink.
    std::array<std::optional<Ink>, 128> palette_{};
    Ink default_;
    // Maps a frame name to its index in out.frames; std::less<> lets find take a string_view word
    // without building a std::string.
    std::map<std::string, int, std::less<>> frameIndex_;
    std::vector<PendingCue> cues_;

    bool failAt(int line, const std::string& message, bool io = false) {
        // Built by appending: GCC 12's -Wrestrict misreads the inlined
        // `":" + std::to_string(line)` as an overlapping copy.
        error_.message = name_;
        if (line > 0) error_.message.append(":").append(std::to_string(line));
        error_.message.append(": ").append(message);
        error_.io = io;
        return false;
    }
    bool fail(const std::string& message) { return failAt(lineNo_, message); }
    // Fails at 1-based character `column` of the current line.
    bool failAtColumn(size_t column, const std::string& message) {
        // The column counts characters, not bytes, as textRow and colorRow pass it.
        error_.message =
            name_ + ":" + std::to_string(lineNo_) + ":" + std::to_string(column) + ": " + message;
        error_.io = false;
        return false;
    }

    bool statement(std::string_view line, MovieData& out) {
        std::vector<std::string_view> w = splitWords(line);
        // run skips empty and '#' lines after trimming, so the line starts with a non-blank and w
        // holds at least one word.
        std::string_view op = w[0];
        if (op == "size") return size(w, out);
        if (op == "color") return color(w);
        if (op == "default") return defaultInk(w);
        if (op == "frame") return frame(w, out);
        if (op == "cue") return cue(w);
        if (op == "string") return stringEntry(line, w, out);
        if (op == "marker") return marker(line, w, out);
        std::string message = "unknown statement ";
        message += quoted(op);
        message += "; expected size, color, default, frame, cue, string or marker";
        return fail(message);
    }

    bool size(const std::vector<std::string_view>& w, MovieData& out) {
        if (w.size() != 3) return fail("\"size\" takes two numbers: size WIDTH HEIGHT");
        if (!parseNumber(w[1], out.width) || out.width > uint32_t(SCREEN_COLS))
            return fail("width \"" + std::string(w[1]) + "\" is not a number from 0 to 80");
        if (!parseNumber(w[2], out.height) || out.height > uint32_t(SCREEN_ROWS))
            return fail("height \"" + std::string(w[2]) + "\" is not a number from 0 to 25");
        return true;
    }

    // Reads FG BG [bright] from w[first...].
    bool ink(const std::vector<std::string_view>& w, size_t first, const char* usage, Ink& ink) {
        // Two colours and an optional "bright"; bright is reset so that a "default" without it
        // clears an earlier bright.
        if (w.size() < first + 2 || w.size() > first + 3) return fail(std::string("expected ") + usage);
        if (!parseColor(w[first], ink.fg))
            return fail("unknown colour \"" + std::string(w[first]) +
                        "\"; use black blue green cyan red magenta yellow white or 0-7");
        if (!parseColor(w[first + 1], ink.bg))
            return fail("unknown colour \"" + std::string(w[first + 1]) +
                        "\"; use black blue green cyan red magenta yellow white or 0-7");
        ink.bright = 0;
        if (w.size() == first + 3) {
            if (w[first + 2] != "bright")
                return fail("expected \"bright\" or nothing after the colours, not \"" +
                            std::string(w[first + 2]) + "\"");
            ink.bright = 1;
        }
        return true;
    }

    bool color(const std::vector<std::string_view>& w) {
        const char* usage = "color LETTER FOREGROUND BACKGROUND [bright]";
        // The letter must be one byte below 128 to index palette_; redefining a letter replaces it
        // for later colour rows only.
        if (w.size() < 2 || w[1].size() != 1 || uint8_t(w[1][0]) >= 128)
            return fail(std::string("a colour letter is one ASCII character: ") + usage);
        Ink i;
        if (!ink(w, 2, usage, i)) return false;
        palette_[uint8_t(w[1][0])] = i;
        return true;
    }

    bool defaultInk(const std::vector<std::string_view>& w) {
        return ink(w, 1, "default FOREGROUND BACKGROUND [bright]", default_);
    }

    // Uses the default ink at the time of the call, so a "default" line changes blank cells only
    // in frames defined after it.
    Frame blankFrame() const {
        Frame f;
        for (auto& column : f.cells)
            for (Cell& c : column) c = {' ', default_.fg, default_.bg, default_.bright};
        return f;
    }

    bool frame(const std::vector<std::string_view>& w, MovieData& out) {
        if (w.size() < 2 || !validName(w[1]))
            return fail(
                "a frame needs a name of letters, digits, '_' or '-' that starts with a letter: frame NAME");
        std::string frameName(w[1]);
        // Checked before reading the body, so a duplicate is reported at the frame line.
        if (frameIndex_.count(frameName)) return fail("frame \"" + frameName + "\" is already defined");
        if (out.frames.size() >= size_t(MAX_FRAMES)) return fail("a movie holds at most 1000 frames");
        Frame f;
        if (w.size() == 2) {
            if (!grid(frameName, f)) return false;
        } else if (w[2] == "ans" && w.size() == 4) {
            if (!ansFrame(std::string(w[3]), f)) return false;
        } else if (w[2] == "from" && (w.size() == 4 || w.size() == 7)) {
            if (!copyFrame(w, out, f)) return false;
        } else {
            return fail("expected: frame NAME, frame NAME ans FILE, or frame NAME from OTHER [shift DX DY]");
        }
        // Recorded only after the frame is parsed, so "frame a from a" fails as not yet defined.
        frameIndex_[frameName] = int(out.frames.size());
        out.frames.push_back(f);
        return true;
    }

    // Reads text rows, optional colour rows and "end" after a "frame NAME" line.
    bool grid(const std::string& frameName, Frame& f) {
        f = blankFrame();
        int startLine = lineNo_;
        bool colors = false;
        int row = 0;
        for (++lineNo_; size_t(lineNo_) <= lines_.size(); ++lineNo_) {
            std::string_view raw = lines_[size_t(lineNo_) - 1];
            std::string_view line = trimLeft(raw);
            if (line.empty())
                return fail("in frame \"" + frameName +
                            "\": an empty line; a blank row is a '|' alone, and the frame ends with \"end\"");
            // Indentation before '|' is allowed; the row is everything after '|', trailing spaces
            // included, since only the left is trimmed.
            if (line[0] == '|') {
                if (row >= SCREEN_ROWS)
                    return fail(std::string(colors ? "colour" : "text") + " rows of frame \"" + frameName +
                                "\" go past row 25");
                // The 1-based column of the first character after '|': for raw "  |ab", 5 - 3 + 2
                // = 4, where 'a' stands.
                size_t column0 = raw.size() - line.size() + 2;
                if (!(colors ? colorRow(line.substr(1), row, column0, f)
                             : textRow(line.substr(1), row, column0, f)))
                    return false;
                ++row;
                continue;
            }
            std::string_view word = trimRight(line);
            // "colors" is taken once; colour rows restart at row 0 and pair with the text rows
            // above, and a second "colors" falls to the error below.
            if (word == "colors" && !colors) {
                colors = true;
                row = 0;
                continue;
            }
            // Returns with lineNo_ on the "end" line, which run's loop steps past; rows never
            // given stay blank.
            if (word == "end") return true;
            return fail("in frame \"" + frameName + "\": expected a row starting with '|'" +
                        (colors ? "" : ", \"colors\"") + " or \"end\"" +
                        (line[0] == '#' ? "; comments are not allowed inside a frame" : ""));
        }
        // The lines ran out, so the error points at the frame's own line.
        return failAt(startLine, "frame \"" + frameName + "\" has no \"end\"");
    }

    // Fills row `row` of `f` from `text`, whose first character is at
    // character column `column0` of the line; one character is one cell.
    bool textRow(std::string_view text, int row, size_t column0, Frame& f) {
        int col = 0;
        // col counts characters, and each is checked even past SCREEN_COLS, so an overlong row
        // still reports bad UTF-8 or a missing glyph first, and the width error gives the full
        // count.
        for (size_t i = 0; i < text.size(); ++col) {
            std::optional<char32_t> c = nextUtf8(text, i);
            if (!c) return failAtColumn(column0 + size_t(col), "the text is not valid UTF-8");
            int byte = cp437FromUnicode(*c);
            if (byte < 0) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", unsigned(*c));
                return failAtColumn(column0 + size_t(col),
                                    std::string("character ") + hex + " has no CP437 glyph");
            }
            if (col < SCREEN_COLS) f.at(row, col).ch = uint8_t(byte);
        }
        // The column given is the first character past the last cell.
        if (col > SCREEN_COLS)
            return failAtColumn(column0 + size_t(SCREEN_COLS),
                                "text row is " + std::to_string(col) + " columns wide; at most 80");
        return true;
    }

    // Colours row `row` of `f` from `letters`, as textRow places glyphs.
    bool colorRow(std::string_view letters, int row, size_t column0, Frame& f) {
        // Letters are single bytes; the width is checked before any cell changes.
        if (letters.size() > size_t(SCREEN_COLS))
            return failAtColumn(column0 + size_t(SCREEN_COLS), "colour row is " +
                                                                   std::to_string(letters.size()) +
                                                                   " columns wide; at most 80");
        for (size_t col = 0; col < letters.size(); ++col) {
            uint8_t l = uint8_t(letters[col]);
            // A space keeps the cell's ink from blankFrame.
            if (l == ' ') continue;
            if (l >= 128 || !palette_[l])
                return failAtColumn(column0 + col, "colour letter '" + std::string(1, char(l)) +
                                                       "' is not defined by a \"color\" line");
            Cell& c = f.at(row, int(col));
            c.fg = palette_[l]->fg;
            c.bg = palette_[l]->bg;
            c.bright = palette_[l]->bright;
        }
        return true;
    }

    bool ansFrame(const std::string& file, Frame& f) {
        std::string path = file;
        // A relative file is taken from name_'s directory: with name_ "movies/intro.txt" and file
        // "a.ans", path is "movies/a.ans". An absolute file, or a name_ without '/', leaves the
        // file as given.
        size_t slash = name_.rfind('/');
        if (!file.empty() && file[0] != '/' && slash != std::string::npos)
            path = name_.substr(0, slash + 1) + file;
        std::string bytes, why;
        if (!read_(path, bytes, why)) return failAt(lineNo_, "cannot read " + path + ": " + why, true);
        f = ansiToFrame(bytes);
        return true;
    }

    bool copyFrame(const std::vector<std::string_view>& w, const MovieData& out, Frame& f) {
        auto it = frameIndex_.find(w[3]);
        if (it == frameIndex_.end())
            return fail("frame \"" + std::string(w[3]) + "\" is not defined before this line");
        int dx = 0, dy = 0;
        if (w.size() == 7) {
            if (w[4] != "shift" || !parseNumber(w[5], dx) || !parseNumber(w[6], dy))
                return fail("expected: frame NAME from OTHER shift DX DY (whole numbers)");
        }
        // frameIndex_ holds only frames already pushed, so the index is inside out.frames.
        const Frame& src = out.frames[size_t(it->second)];
        f = blankFrame();
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) {
                // Cell (row, col) takes source (row - dy, col - dx): with dx = 2, column 2 gets
                // source column 0, so positive DX moves right and positive DY down. int64_t keeps
                // huge shifts from overflowing; cells with no source stay blank in the current
                // default ink.
                int64_t r = int64_t(row) - dy, c = int64_t(col) - dx;
                if (r >= 0 && r < SCREEN_ROWS && c >= 0 && c < SCREEN_COLS)
                    f.at(row, col) = src.at(int(r), int(c));
            }
        return true;
    }

    bool cue(const std::vector<std::string_view>& w) {
        const char* usage = "cue FRAME START END [blanks] [aux A0 A1 A2] [flags N]";
        if (w.size() < 4) return fail(std::string("expected: ") + usage);
        PendingCue p;
        p.line = lineNo_;
        // "none" becomes -1; a number below -1 is refused here, one too high in run; a name waits
        // for run.
        if (w[1] == "none") {
            p.cue.frame = -1;
        } else if (parseNumber(w[1], p.cue.frame)) {
            if (p.cue.frame < -1) return fail("cue frame " + std::string(w[1]) + " is below -1");
        } else if (validName(w[1])) {
            p.frameName = std::string(w[1]);
        } else {
            return fail("cue frame \"" + std::string(w[1]) +
                        "\" is neither a frame name, an index nor \"none\"");
        }
        if (!parseTicks(w[2], p.cue.start))
            return fail("start \"" + std::string(w[2]) + "\" is not a tick count or seconds like 1.5s");
        if (!parseTicks(w[3], p.cue.end))
            return fail("end \"" + std::string(w[3]) + "\" is not a tick count or seconds like 1.5s");
        // Options come in any order and may repeat: a later aux replaces the values, while flags
        // and blanks' CUE_SKIP_BLANKS are OR-ed in. An aux or flags without enough words after it
        // falls to the unexpected-word error.
        for (size_t i = 4; i < w.size(); ++i) {
            if (w[i] == "blanks") {
                p.cue.flags |= CUE_SKIP_BLANKS;
            } else if (w[i] == "aux" && i + 3 < w.size()) {
                if (!parseNumber(w[i + 1], p.cue.aux0) || !parseNumber(w[i + 2], p.cue.aux1) ||
                    !parseNumber(w[i + 3], p.cue.aux2))
                    return fail("aux values are three numbers from -32768 to 32767");
                i += 3;
            } else if (w[i] == "flags" && i + 1 < w.size()) {
                uint16_t flags;
                // Parsed as uint16_t, so negative or over-65535 values fail.
                if (!parseNumber(w[i + 1], flags)) return fail("flags are a number from 0 to 65535");
                p.cue.flags |= flags;
                ++i;
            } else {
                return fail("unexpected \"" + std::string(w[i]) + "\"; expected: " + usage);
            }
        }
        cues_.push_back(p);
        return true;
    }

    // marker TIME [LABEL]: an entry "marker=TICK LABEL" of string table 1.
    bool marker(std::string_view line, const std::vector<std::string_view>& w, MovieData& out) {
        int32_t tick = 0;
        if (w.size() < 2 || !parseTicks(w[1], tick) || tick < 0)
            return fail("expected: marker TIME [LABEL], TIME in ticks or seconds like 1.5s");
        // w[1] is a view into line, so its end marks where the label starts; the label keeps its
        // inner spacing as written.
        std::string_view rest = line.substr(size_t(w[1].data() + w[1].size() - line.data()));
        std::string_view text = trimRight(trimLeft(rest));
        std::string label;
        // Each UTF-8 character becomes one CP437 byte; invalid UTF-8 gives -1 and is refused along
        // with bytes below 0x20 and 0x7F, so the 1000 limit counts characters.
        for (size_t i = 0; i < text.size();) {
            std::optional<char32_t> c = nextUtf8(text, i);
            int byte = c ? cp437FromUnicode(*c) : -1;
            if (byte < 0x20 || byte == 0x7F) return fail("a marker's label is UTF-8 text with CP437 glyphs");
            label += char(byte);
        }
        if (label.size() > 1000) return fail("a marker's label holds at most 1000 characters");
        out.stringTable1.entries.emplace_back(markerEntry(tick, label));
        return true;
    }

    bool stringEntry(std::string_view line, const std::vector<std::string_view>& w, MovieData& out) {
        if (w.size() < 2 || (w[1] != "1" && w[1] != "2")) return fail("expected: string 1|2 [TEXT]");
        // w[1] is exactly one byte, so the text starts one byte past it. It is kept as raw bytes,
        // without the UTF-8 check or CP437 conversion a marker's label gets.
        std::string_view rest = line.substr(size_t(w[1].data() - line.data()) + 1);
        std::string_view text = trimRight(trimLeft(rest));
        StringTable& table = w[1] == "1" ? out.stringTable1 : out.stringTable2;
        if (text.size() > size_t(INT16_MAX)) return fail("a string holds at most 32767 bytes");
        // A string with no text is stored as nullopt, not as an empty string.
        if (text.empty())
            table.entries.emplace_back(std::nullopt);
        else
            table.entries.emplace_back(std::string(text));
        return true;
    }
};

} // namespace

bool parseDescription(std::string_view text, const std::string& name, const SourceReader& read,
                      MovieData& out, SourceError& error) {
    // The parser is a temporary, so its line views into `text` never outlive the call.
    return Parser(text, name, read, error).run(out);
}
