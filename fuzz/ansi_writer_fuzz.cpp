// libFuzzer target over the ANSI art writer and its reader together: the
// input, taken as a screen's cells (a glyph byte and an attribute byte each)
// and a size picked by its first byte, is written as .ans art with SAUCE and
// as UTF-8 ANSI, and both must read back as the same cells (the five glyphs
// that cannot travel in .ans aside).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/ansi.h"
#include "import/ansi_writer.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Frame screen{};
    for (size_t i = 0; i < size_t(SCREEN_COLS * SCREEN_ROWS); ++i) {
        size_t at = 1 + i * 2;
        uint8_t glyph = at + 1 < size ? data[at] : ' ';
        uint8_t attr = at + 1 < size ? data[at + 1] : 7;
        screen.at(int(i / SCREEN_COLS), int(i % SCREEN_COLS)) =
            Cell{glyph, uint8_t(attr & 7), uint8_t(attr >> 4 & 7), uint8_t(attr >> 3 & 1)};
    }
    int pick = data[0] >> 4;
    ScreenArea area = clampedArea(pick == 0 ? SCREEN_COLS : pick * 5, SCREEN_ROWS - (data[0] & 15));
    std::vector<std::string> warnings;
    Frame ans = ansiToFrame(ansArtFile(screen, area, ArtCredits{}, "20260101", warnings));
    Frame utf8 = ansiToFrame(utf8ScreenBytes(screen, area));
    for (int r = 0; r < area.height; ++r)
        for (int c = 0; c < area.width; ++c) {
            Cell want = screen.at(r, c);
            check(utf8.at(r, c) == want);
            want.ch = travellingGlyph(want.ch);
            check(ans.at(r, c) == want);
        }
    return 0;
}
