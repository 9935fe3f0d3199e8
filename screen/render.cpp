#include "screen/render.h"

#include <algorithm>
#include <cstring>
#include <curses.h>
#include <term.h>
#include <unordered_map>

namespace {

// PC colour numbers (blue = 1) to ANSI colour numbers (red = 1); the map is
// its own inverse.
constexpr uint8_t PC_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VT100 line-drawing letter of each AcsGlyph, in enum order.
constexpr char ACS_LETTER[] = {
    0,   'q', 'x', 'l', 'k', 'm', 'j', 't', 'u', 'w', 'v', 'n',
    'a', '-', '.', ',', '+', 'f', 'g', 'y', 'z', '{', '}', '~',
};
static_assert(sizeof(ACS_LETTER) == size_t(AcsGlyph::Bullet) + 1);

std::string stringCap(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    if (!s || s == reinterpret_cast<char*>(-1)) return "";
    return s;
}

// Where padded's tputs writes: tputs takes a bare function.
std::string* paddedOut = nullptr;

// `s` as curses writes it: each padding mark ($<ms>) becomes the terminal's
// pad characters where its description and line speed ask for a delay, and
// otherwise nothing, so a mark never reaches the screen as text.
std::string padded(const std::string& s) {
    if (s.find("$<") == std::string::npos) return s;
    std::string out;
    paddedOut = &out;
    tputs(s.c_str(), 1, [](int c) {
        paddedOut->push_back(char(c));
        return c;
    });
    paddedOut = nullptr;
    return out;
}

// A capability written as it is, padding done.
std::string outputCap(const char* name) { return padded(stringCap(name)); }

bool flagCap(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// `format` expanded with up to two numbers; empty when `format` is.
std::string expand(const std::string& format, int p1, int p2 = 0) {
    if (format.empty()) return "";
    const char* s = tiparm(format.c_str(), p1, p2);
    return s ? padded(s) : "";
}

void appendUtf8(char32_t c, char* out, uint8_t& size) {
    if (c < 0x80) {
        out[0] = char(c);
        size = 1;
    } else if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        size = 2;
    } else {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        size = 3;
    }
}

// The parameters of `s` when it is a lone SGR sequence (ESC [ params m) with
// plain numeric parameters; false otherwise.
bool sgrParams(const std::string& s, std::string& params) {
    if (s.size() < 3 || s[0] != '\033' || s[1] != '[' || s.back() != 'm') return false;
    for (size_t i = 2; i + 1 < s.size(); ++i)
        if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
    // Built by appends: GCC 12's -Wrestrict misreads an inlined substr
    // assigned over a string as an overlapping copy.
    params.clear();
    for (size_t i = 2; i + 1 < s.size(); ++i) params += s[i];
    if (params.empty()) params += '0';
    return true;
}

} // namespace

TerminalCaps terminalCapsFromTerminfo(bool unicode, bool brightColours) {
    TerminalCaps c;
    c.cup = stringCap("cup");
    c.hpa = stringCap("hpa");
    c.cuf = stringCap("cuf");
    c.cuf1 = outputCap("cuf1");
    c.cr = outputCap("cr");
    c.cud1 = outputCap("cud1");
    c.rep = stringCap("rep");
    c.csr = stringCap("csr");
    c.ich1 = outputCap("ich1");
    c.ich = stringCap("ich");
    c.sgr0 = outputCap("sgr0");
    c.bold = outputCap("bold");
    c.rev = outputCap("rev");
    c.setaf = stringCap("setaf");
    c.setab = stringCap("setab");
    c.setf = stringCap("setf");
    c.setb = stringCap("setb");
    c.smacs = outputCap("smacs");
    c.rmacs = outputCap("rmacs");
    c.enacs = outputCap("enacs");
    c.acsc = stringCap("acsc");
    c.autoMargins = flagCap("am");
    c.lateWrap = flagCap("xenl");
    c.unicode = unicode;
    c.brightColours = brightColours;
    return c;
}

Renderer::Renderer(const TerminalCaps& caps) : caps_(caps) {
    std::unordered_map<uint64_t, int> firstDrawing;
    for (int b = 0; b < 256; ++b) {
        Glyph& g = glyphs_[size_t(b)];
        if (caps_.unicode) {
            appendUtf8(cp437ToUnicode(uint8_t(b)), g.bytes, g.size);
        } else {
            AsciiFallback f = cp437Fallback(uint8_t(b));
            g.bytes[0] = f.ascii;
            g.size = 1;
            g.rev = f.reverse;
            char letter = f.acs == AcsGlyph::None || caps_.smacs.empty() ? 0 : ACS_LETTER[size_t(f.acs)];
            for (size_t i = 0; letter && i + 1 < caps_.acsc.size(); i += 2)
                if (caps_.acsc[i] == letter) {
                    g.bytes[0] = caps_.acsc[i + 1];
                    g.acs = true;
                    break;
                }
        }
        g.repeatable = g.size == 1 && g.bytes[0] >= 0x20 && g.bytes[0] < 0x7F;
        // Bytes that draw alike share the number of the first byte that draws so.
        uint64_t drawing = uint64_t(g.size) << 32 | uint64_t(g.acs) << 40 | uint64_t(g.rev) << 41;
        for (uint8_t i = 0; i < g.size; ++i) drawing |= uint64_t(uint8_t(g.bytes[i])) << (8 * i);
        int same = firstDrawing.try_emplace(drawing, b).first->second;
        glyphWord_[size_t(b)] = uint32_t(same) | (g.acs ? LINE_DRAWING : 0) | (g.rev ? REVERSE : 0);
    }
    int colours = caps_.brightColours ? 16 : 8;
    for (int i = 0; i < colours; ++i) {
        // setf and setb number colours the PC way.
        setaf_[size_t(i)] = pieceOf(caps_.setaf.empty() ? expand(caps_.setf, PC_TO_ANSI[i & 7] | (i & 8))
                                                        : expand(caps_.setaf, i));
        setab_[size_t(i)] = pieceOf(caps_.setab.empty() ? expand(caps_.setb, PC_TO_ANSI[i & 7] | (i & 8))
                                                        : expand(caps_.setab, i));
    }
    sgr0_ = pieceOf(caps_.sgr0);
    bold_ = pieceOf(caps_.bold);
    rev_ = pieceOf(caps_.rev);
    // rep repeats the glyph before it only when its expansion is that glyph
    // followed by a sequence of its own. Even then it serves only glyphs of
    // one printable ASCII byte (line-drawing letters included): tmux 3.3a
    // repeats nothing else, and many run under TERM=xterm-256color, whose
    // description has rep.
    std::string probe = expand(caps_.rep, 'A', 5);
    repUsable_ = probe.size() > 1 && probe[0] == 'A';
    for (int b = 0; b < 256; ++b)
        if (repUsable_ && glyphs_[size_t(b)].repeatable) glyphWord_[size_t(b)] |= REPEATABLE;
    insertOne_ = caps_.ich1.empty() ? expand(caps_.ich, 1) : caps_.ich1;
    if (caps_.cud1 == "\n" && !caps_.cr.empty()) crLf_ = caps_.cr + "\n";
}

Renderer::Piece Renderer::pieceOf(std::string bytes) {
    Piece p;
    p.sgr = sgrParams(bytes, p.params);
    p.bytes = std::move(bytes);
    return p;
}

void Renderer::appendJoined(const Piece* const* pieces, size_t count, std::string& out) {
    // ECMA-48 lets one SGR carry any number of parameters.
    bool open = false;
    for (size_t i = 0; i < count; ++i) {
        const Piece& p = *pieces[i];
        if (p.sgr) {
            if (open)
                out += ';';
            else
                out += "\033[";
            out += p.params;
            open = true;
            continue;
        }
        if (open) out += 'm';
        open = false;
        out += p.bytes;
    }
    if (open) out += 'm';
}

Renderer::Look Renderer::lookOf(const Cell& cell) const {
    const Glyph& g = glyphs_[cell.ch];
    bool bright = cell.bright != 0;
    return {uint8_t(PC_TO_ANSI[cell.fg & 7] + (bright && caps_.brightColours ? 8 : 0)),
            PC_TO_ANSI[cell.bg & 7], bright && !caps_.brightColours, g.rev, g.acs};
}

const std::string& Renderer::cupTo(int row, int col) {
    size_t at = size_t(row) * size_t(cupCols_) + size_t(col);
    std::string& s = cupCache_[at];
    if (s.empty()) s = expand(caps_.cup, row, col);
    return s;
}

const std::string& Renderer::expandedFor(std::vector<std::string>& cache, const std::string& format, int n) {
    std::string& s = cache[size_t(n)];
    if (s.empty()) s = expand(format, n);
    return s;
}

void Renderer::moveTo(int row, int col, const Canvas& next, std::string& out) {
    if (row == row_ && col == col_) return;
    const std::string* best = &cupTo(row, col);
    auto consider = [&](const std::string& s) {
        if (!s.empty() && s.size() < best->size()) best = &s;
    };
    int cols = next.cols;
    if (row_ == row && col_ >= 0) {
        if (col == 0) consider(caps_.cr);
        consider(expandedFor(hpaCache_, caps_.hpa, col));
        // Relative moves only from a cursor inside the line, not one waiting
        // to wrap after the last column.
        if (col > col_ && col_ < cols) {
            if (col == col_ + 1) consider(caps_.cuf1);
            consider(expandedFor(cufCache_, caps_.cuf, col - col_));
            // Writing the cells in between again, when they need no other look.
            if (lookKnown_ && acsKnown_ && col - col_ <= 8) {
                again_.clear();
                bool fits = true;
                for (int c = col_; c < col && fits; ++c) {
                    const Cell& cell = next.at(row, c);
                    fits = lookOf(cell) == look_;
                    const Glyph& g = glyphs_[cell.ch];
                    again_.append(g.bytes, g.size);
                }
                if (fits) consider(again_);
            }
        }
    }
    // CR then line feed: the start of the next line, never from the last line
    // (where the line feed would scroll; the scrolling region is the whole
    // terminal, see render).
    if (row_ >= 0 && row == row_ + 1 && col == 0 && row_ + 1 < next.rows) consider(crLf_);
    out += *best;
    row_ = row;
    col_ = col;
}

void Renderer::changeLook(const Cell& cell, uint32_t key, std::string& out) {
    if (lookKey_ == NO_LOOK_KEY) {
        setLook(lookOf(cell), out);
        lookKey_ = key;
        return;
    }
    // From a known look the bytes depend on the two looks alone.
    uint64_t pair = uint64_t(lookKey_) << 32 | key;
    LookChange& change = lookChanges_[size_t((pair * 0x9E3779B97F4A7C15u) >> 58)];
    if (change.pair == pair) {
        look_ = lookOf(cell);
        lookKnown_ = acsKnown_ = true;
    } else {
        change.bytes.clear();
        setLook(lookOf(cell), change.bytes);
        change.pair = pair;
    }
    out += change.bytes;
    lookKey_ = key;
}

void Renderer::setLook(const Look& look, std::string& out) {
    lookKey_ = NO_LOOK_KEY;
    if (!lookKnown_ ||
        !(look.fg == look_.fg && look.bg == look_.bg && look.bold == look_.bold && look.rev == look_.rev)) {
        const Piece* pieces[5];
        size_t count = 0;
        // Bold and reverse go off only through sgr0, which takes the colours too.
        bool reset = !lookKnown_ || (look_.bold && !look.bold) || (look_.rev && !look.rev);
        if (reset) {
            pieces[count++] = &sgr0_;
            // sgr0 may or may not leave the line-drawing set; the next glyph says.
            if (caps_.rmacs.empty() || caps_.sgr0.find(caps_.rmacs) == std::string::npos)
                acsKnown_ = false;
            else
                look_.acs = false;
        }
        if (look.bold && (reset || !look_.bold)) pieces[count++] = &bold_;
        if (look.rev && (reset || !look_.rev)) pieces[count++] = &rev_;
        if (reset || look.fg != look_.fg) pieces[count++] = &setaf_[look.fg & 15];
        if (reset || look.bg != look_.bg) pieces[count++] = &setab_[look.bg & 15];
        appendJoined(pieces, count, out);
        bool acs = look_.acs;
        look_ = look;
        look_.acs = acs;
        lookKnown_ = true;
    }
    if (!acsKnown_ || look.acs != look_.acs) {
        out += look.acs ? caps_.smacs : caps_.rmacs;
        look_.acs = look.acs;
        acsKnown_ = true;
    }
}

void Renderer::putCell(const Cell& cell, std::string& out) {
    uint32_t key = drawnOf(cell) & LOOK_BITS;
    if (key != lookKey_) changeLook(cell, key, out);
    const Glyph& g = glyphs_[cell.ch];
    out.append(g.bytes, g.size);
}

void Renderer::drawLastCellByInsert(const Canvas& next, std::string& out) {
    int row = next.rows - 1, col = next.cols - 2;
    moveTo(row, col, next, out);
    putCell(next.at(row, col + 1), out);
    col_ = col + 1;
    moveTo(row, col, next, out);
    out += insertOne_;
    putCell(next.at(row, col), out);
    col_ = col + 1;
}

void Renderer::render(const Canvas& next, std::string& out) {
    bool full = !shownKnown_ || shown_.rows != next.rows || shown_.cols != next.cols;
    // Nothing to draw: the common case of a picture shown again.
    if (!full && std::memcmp(next.cells.data(), shown_.cells.data(), next.cells.size() * sizeof(Cell)) == 0)
        return;
    if (cupCols_ != next.cols || cupCache_.size() != next.cells.size()) {
        cupCols_ = next.cols;
        cupCache_.assign(next.cells.size(), std::string());
        hpaCache_.assign(size_t(next.cols) + 1, std::string());
        cufCache_.assign(size_t(next.cols) + 1, std::string());
    }
    if (full) {
        // A line feed moves down a line only inside the scrolling region:
        // make it the whole terminal (curses set it for the size it knew).
        out += expand(caps_.csr, 0, next.rows - 1);
        row_ = col_ = -1;
    }
    // Some terminals reach the line-drawing set only once it is enabled.
    if (!enacsSent_ && !caps_.unicode) out += caps_.enacs;
    enacsSent_ = true;
    int cols = next.cols;
    spanBytes_.resize(size_t(cols) * sizeof(Glyph::bytes) + sizeof(Glyph::bytes));
    drawnNext_.resize(next.cells.size());
    for (size_t i = 0; i < next.cells.size(); ++i) drawnNext_[i] = drawnOf(next.cells[i]);
    // A picture drawn whole is drawn over cells that match nothing.
    if (full) drawnShown_.assign(next.cells.size(), NOT_DRAWN);
    // A glyph in the bottom-right cell of a terminal that wraps at once would
    // scroll the whole screen up.
    bool skipLastCell = caps_.autoMargins && !caps_.lateWrap;
    for (int row = 0; row < next.rows; ++row) {
        const uint32_t* want = drawnNext_.data() + size_t(row) * size_t(cols);
        const uint32_t* has = drawnShown_.data() + size_t(row) * size_t(cols);
        bool lastRow = skipLastCell && row == next.rows - 1;
        int stop = lastRow ? cols - 1 : cols;
        for (int col = 0; col < stop; ++col) {
            uint32_t drawn = want[col];
            if (drawn == has[col]) continue;
            if (row != row_ || col != col_) moveTo(row, col, next, out);
            uint32_t key = drawn & LOOK_BITS;
            if (key != lookKey_) changeLook(next.at(row, col), key, out);
            // The glyph of the first byte with the same glyph.
            const Glyph& g = glyphs_[drawn & 0xFFu];
            int end = col + 1;
            if (drawn & REPEATABLE) {
                out.append(g.bytes, g.size);
                // The run of cells that look the same and must be drawn; cells
                // that already show it may sit inside the run, not at its end.
                int last = col;
                for (int c = col + 1; c < cols && want[c] == drawn; ++c)
                    if (has[c] != drawn) last = c;
                if (lastRow && last == cols - 1) --last;
                int repeats = last - col;
                if (repeats > 0) {
                    std::string rep = expand(caps_.rep, 'A', repeats + 1).substr(1);
                    if (rep.size() < size_t(repeats) * g.size) {
                        out += rep;
                        end = last + 1;
                        col = last;
                    }
                }
            } else {
                // This cell and those after it that must be drawn in the same
                // look, up to one that rep may serve: glyphs only, one append.
                char* bytes = spanBytes_.data();
                size_t size = 0;
                for (;;) {
                    const Glyph& glyph = glyphs_[want[end - 1] & 0xFFu];
                    std::memcpy(bytes + size, glyph.bytes, sizeof glyph.bytes);
                    size += glyph.size;
                    if (end == stop) break;
                    uint32_t after = want[end];
                    if ((after & LOOK_BITS) != key || (has && after == has[end]) || (after & REPEATABLE))
                        break;
                    ++end;
                }
                out.append(bytes, size);
                col = end - 1;
            }
            col_ = end;
            if (end == cols && caps_.autoMargins && !caps_.lateWrap) {
                ++row_;
                col_ = 0;
            } else if (end == cols && !caps_.autoMargins) {
                col_ = cols - 1;
            }
        }
    }
    if (skipLastCell && !insertOne_.empty() && cols >= 2 && next.rows >= 1 &&
        (full || !sameLook(next.at(next.rows - 1, cols - 1), shown_.at(next.rows - 1, cols - 1))))
        drawLastCellByInsert(next, out);
    shown_ = next;
    drawnShown_.swap(drawnNext_);
    shownKnown_ = true;
}

void Renderer::placeCursor(int row, int col, std::string& out) {
    if (!shown_.contains(row, col)) return;
    moveTo(row, col, shown_, out);
}

void Renderer::resetAttributes(std::string& out) {
    out += caps_.sgr0;
    if (!caps_.rmacs.empty() && caps_.sgr0.find(caps_.rmacs) == std::string::npos) out += caps_.rmacs;
    lookKnown_ = false;
    lookKey_ = NO_LOOK_KEY;
    acsKnown_ = true;
    look_.acs = false;
}

void Renderer::forget() {
    shownKnown_ = false;
    row_ = col_ = -1;
    lookKnown_ = false;
    lookKey_ = NO_LOOK_KEY;
    acsKnown_ = false;
}
