#include "screen/cp437.h"

#include <cwchar>
#include <map>
#include <span>

namespace {

// Bytes 0x00-0x1F and 0x7F-0xFF; 0x20-0x7E are ASCII. Byte 0 shows blank.
constexpr char16_t LOW[] = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr char16_t HIGH[] = u"⌂"
                            u"ÇüéâäàåçêëèïîìÄÅ"
                            u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
                            u"áíóúñÑªº¿⌐¬½¼¡«»"
                            u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                            u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
                            u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                            u"αßΓπΣσµτΦΘΩδ∞φε∩"
                            u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// Each count includes the terminating NUL: 32 glyphs cover 0x00-0x1F and 129 cover 0x7F-0xFF. So
// HIGH[0] is byte 0x7F and HIGH[1] is byte 0x80.
static_assert(sizeof(LOW) / sizeof(char16_t) == 32 + 1);
static_assert(sizeof(HIGH) / sizeof(char16_t) == 129 + 1);

// ASCII look-alikes for the same bytes, used when no ACS glyph fits.
constexpr char LOW_ASCII[] = " ooxxxx*o0o?+!!*><|!Ps-|^v><L-^v";
constexpr char HIGH_ASCII[] = "^"
                              "CueaaaaceeeiiiAA"
                              "EaAooouuyOUcLYPf"
                              "aiounNao?--%%!<>"
                              "################"
                              "################"
                              "################"
                              "aBrpSsutPTOd8pen"
                              "=+><||/~o..Vn2# ";
// These strings index exactly as LOW and HIGH do, one char per byte.
static_assert(sizeof(LOW_ASCII) == 32 + 1);
static_assert(sizeof(HIGH_ASCII) == 129 + 1);

// One bit per arm, so a glyph's arms OR together into a set that boxGlyph matches exactly.
enum : uint8_t { U = 1, D = 2, L = 4, R = 8 };
// Arms of the box-drawing glyphs 0xB3-0xDA; double lines fall back to single.
constexpr uint8_t BOX_ARMS[] = {
    U | D,     U | D | L, U | D | L,     U | D | L,     D | L,         D | L,         U | D | L, U | D,
    D | L,     U | L,     U | L,         U | L,         D | L,         U | R,         U | L | R, D | L | R,
    U | D | R, L | R,     U | D | L | R, U | D | R,     U | D | R,     U | R,         D | R,     U | L | R,
    D | L | R, U | D | R, L | R,         U | D | L | R, U | L | R,     U | L | R,     D | L | R, D | L | R,
    U | R,     U | R,     D | R,         D | R,         U | D | L | R, U | D | L | R, U | L,     D | R,
};
// Indexed by byte minus 0xB3. For example, 0xC4 is index 17, which holds L | R, and boxGlyph turns
// that into HLine.
static_assert(sizeof(BOX_ARMS) == 0xDA - 0xB3 + 1);

AcsGlyph boxGlyph(uint8_t arms) {
    switch (arms) {
    case U | D: return AcsGlyph::VLine;
    case L | R: return AcsGlyph::HLine;
    case D | R: return AcsGlyph::ULCorner;
    case D | L: return AcsGlyph::URCorner;
    case U | R: return AcsGlyph::LLCorner;
    case U | L: return AcsGlyph::LRCorner;
    case U | D | R: return AcsGlyph::LTee;
    case U | D | L: return AcsGlyph::RTee;
    case D | L | R: return AcsGlyph::TTee;
    case U | L | R: return AcsGlyph::BTee;
    // Of the arm sets in BOX_ARMS, only U | D | L | R reaches the default, so four-way crossings
    // become Plus.
    default: return AcsGlyph::Plus;
    }
}

} // namespace

char32_t cp437ToUnicode(uint8_t b) {
    // Example: byte 0x41 takes the ASCII branch and comes back as U+0041, while byte 0x80 reads
    // HIGH[1].
    if (b < 0x20) return LOW[b];
    if (b < 0x7F) return b;
    return HIGH[b - 0x7F];
}

AsciiFallback cp437Fallback(uint8_t b) {
    // Printable ASCII stands for itself, with no ACS glyph.
    if (b >= 0x20 && b < 0x7F) return {AcsGlyph::None, char(b), false};
    // Every byte from 0xB3 to 0xDA gets an ACS line glyph with '+' as its ASCII; this covers
    // single, double and mixed lines.
    if (b >= 0xB3 && b <= 0xDA) return {boxGlyph(BOX_ARMS[b - 0xB3]), '+', false};
    // This is looked up before the switch, but only the default case uses it; every other case
    // supplies its own character.
    char ascii = b < 0x20 ? LOW_ASCII[b] : HIGH_ASCII[b - 0x7F];
    switch (b) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return {AcsGlyph::Checkerboard, '#', false};
    // The table's full block is drawn as a reversed space, which fills the whole cell.
    case 0xDB: return {AcsGlyph::None, ' ', true};
    case 0x18:
    case 0x1E: return {AcsGlyph::UArrow, '^', false};
    case 0x19:
    case 0x1F: return {AcsGlyph::DArrow, 'v', false};
    case 0x1B:
    case 0x11: return {AcsGlyph::LArrow, '<', false};
    case 0x1A:
    case 0x10: return {AcsGlyph::RArrow, '>', false};
    case 0xF8: return {AcsGlyph::Degree, 'o', false};
    case 0xF1: return {AcsGlyph::PlusMinus, '+', false};
    case 0xF2: return {AcsGlyph::GreaterEqual, '>', false};
    case 0xF3: return {AcsGlyph::LessEqual, '<', false};
    case 0xE3: return {AcsGlyph::Pi, 'p', false};
    case 0x9C: return {AcsGlyph::Sterling, 'L', false};
    case 0x07:
    case 0xF9:
    case 0xFA: return {AcsGlyph::Bullet, '.', false};
    default: return {AcsGlyph::None, ascii, false};
    }
}

int cp437FromUnicode(char32_t c) {
    // The map is built on the first call; a function-local static is initialized only once, even
    // with concurrent callers. emplace keeps the first byte inserted for a code point, so the
    // lowest byte would win if two bytes shared one.
    static const std::map<char32_t, uint8_t> table = [] {
        std::map<char32_t, uint8_t> m;
        // Byte 0 also shows as a space; a typed space means byte 32.
        for (int b = 1; b < 256; ++b) m.emplace(cp437ToUnicode(uint8_t(b)), uint8_t(b));
        return m;
    }();
    auto it = table.find(c);
    // Example: U+00E9 finds byte 0x82; any code point that is not in the tables gives -1.
    return it == table.end() ? -1 : it->second;
}

namespace {

// Pairs of glyphs that are each other's mirror image.
struct MirrorPair {
    uint8_t a, b;
};

constexpr MirrorPair LEFT_RIGHT[] = {
    {'/', '\\'},  {'(', ')'},   {'<', '>'},   {'[', ']'},   {'{', '}'},   {0xDD, 0xDE}, // half blocks
    {0xDA, 0xBF}, {0xC0, 0xD9}, {0xC3, 0xB4},                                           // single lines
    {0xC9, 0xBB}, {0xC8, 0xBC}, {0xCC, 0xB9},                                           // double lines
    {0xD5, 0xB8}, {0xD6, 0xB7}, {0xD4, 0xBE}, {0xD3, 0xBD}, {0xC6, 0xB5}, {0xC7, 0xB6}, // mixed
    {0x1A, 0x1B}, {0x10, 0x11}, {0xAE, 0xAF}, {0xA9, 0xAA}, {0xF2, 0xF3}, // arrows, guillemets, signs
};

constexpr MirrorPair TOP_BOTTOM[] = {
    {'/', '\\'},  {'!', 0xAD},  {0xDF, 0xDC},                                           // half blocks
    {0xDA, 0xC0}, {0xBF, 0xD9}, {0xC2, 0xC1},                                           // single lines
    {0xC9, 0xC8}, {0xBB, 0xBC}, {0xCB, 0xCA},                                           // double lines
    {0xD5, 0xD4}, {0xD6, 0xD3}, {0xB8, 0xBE}, {0xB7, 0xBD}, {0xD1, 0xCF}, {0xD2, 0xD0}, // mixed
    {0x18, 0x19}, {0x1E, 0x1F}, {0xF4, 0xF5}, // arrows, integral halves
};

} // namespace

uint8_t mirroredGlyph(uint8_t b, bool leftRight) {
    for (const MirrorPair& p :
         leftRight ? std::span<const MirrorPair>(LEFT_RIGHT) : std::span<const MirrorPair>(TOP_BOTTOM)) {
        // Each table is scanned in order and both sides of each pair are checked, so one entry
        // maps either way: '(' gives ')' and ')' gives '('. The first match wins.
        if (p.a == b) return p.b;
        if (p.b == b) return p.a;
    }
    // A byte that appears on neither side of any pair, such as 'A', comes back unchanged.
    return b;
}

uint8_t cp437TextByte(char32_t c) {
    // C0 controls and DEL become '?' before any lookup.
    if (c < 0x20 || c == 0x7F) return '?';
    int b = cp437FromUnicode(c);
    // The test is b > 0, so the -1 returned for a missing glyph turns into '?'.
    return b > 0 ? uint8_t(b) : uint8_t('?');
}

std::string cp437FromLocaleText(const std::string& text) {
    std::string out;
    std::mbstate_t state{};
    for (size_t i = 0; i < text.size();) {
        wchar_t wc = 0;
        // mbrtowc decodes one character in the current C locale. It returns the number of bytes
        // used, 0 for NUL, or size_t(-1) or size_t(-2) for an invalid or incomplete sequence.
        size_t used = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (used == size_t(-1) || used == size_t(-2) || used == 0) {
            // A NUL is a control character; a bad or cut-short byte is one "?" of its own.
            state = {};
            // Only one byte is skipped, so decoding resumes right after a bad byte. The reset
            // above clears whatever state mbrtowc left after the error.
            out += '?';
            ++i;
            continue;
        }
        // Example in a UTF-8 locale: the two bytes of "é" decode to U+00E9 and emit byte 0x82.
        out += char(cp437TextByte(char32_t(wc)));
        i += used;
    }
    return out;
}
