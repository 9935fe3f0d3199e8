#include "import/utf8_ansi.h"

#include <optional>

#include "import/sauce.h"
#include "import/utf8.h"
#include "screen/cp437.h"

namespace {

// FIGURE SPACE: a blank one cell wide in every terminal, which no CP437 glyph
// takes, standing for glyph 0 (whose Unicode form is an ordinary space).
constexpr char32_t GLYPH_ZERO = 0x2007;

} // namespace

bool isUtf8Ansi(std::string_view fileBytes) {
    if (readSauce(fileBytes).present) return false;
    bool beyondAscii = false;
    for (size_t i = 0; i < fileBytes.size();) {
        std::optional<char32_t> c = nextUtf8(fileBytes, i);
        if (!c) return false;
        beyondAscii = beyondAscii || *c >= 0x80;
    }
    return beyondAscii;
}

char32_t utf8ArtCharacter(uint8_t ch) { return ch == 0 ? GLYPH_ZERO : cp437ToUnicode(ch); }

int glyphOfUtf8ArtCharacter(char32_t c) { return c == GLYPH_ZERO ? 0 : cp437FromUnicode(c); }
