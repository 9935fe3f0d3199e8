// libFuzzer target over the ANSI art interpreter. The first byte picks the
// options (wrap rule, UTF-8, iCE colours, canvas or screen); the rest is fed a
// byte at a time. Beyond "no crash, no out-of-bounds access", it checks that
// every cell holds colours 0-7, that the canvas keeps to its row cap, that the
// counts are consistent, and that the file-level helpers accept anything.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import/ansi.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

void checkFrame(const Frame& f) {
    for (int r = 0; r < SCREEN_ROWS; ++r)
        for (int c = 0; c < SCREEN_COLS; ++c) {
            const Cell& cell = f.at(r, c);
            check(cell.fg < 8 && cell.bg < 8 && cell.bright <= 1);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    AnsiOptions options;
    options.wrap = data[0] & 1 ? WrapRule::Terminal : WrapRule::Pc;
    options.utf8 = data[0] & 2;
    options.iceColours = data[0] & 4;
    options.screen = data[0] & 8;

    AnsiInterpreter in(options);
    for (char b : bytes) in.feed(uint8_t(b));
    in.finish();
    int height = in.height();
    check(height >= 0 && height <= MAX_ART_ROWS);
    check(!options.screen || height == SCREEN_ROWS);
    check(in.brightBackgroundCells() <= size_t(std::max(height, 0)) * SCREEN_COLS);
    check(in.unmappedGlyphs() == 0 || options.utf8);
    checkFrame(in.window(0));
    checkFrame(in.window(std::max(height - SCREEN_ROWS, 0)));

    // Whatever the bytes, the file-level helpers stay inside them.
    std::string_view art = stripSauce(bytes);
    check(art.size() <= bytes.size() && art.data() == bytes.data());
    readSauce(bytes);
    AnsiOptions chosen = chooseOptions(bytes);
    check(!chosen.utf8 || chosen.wrap == WrapRule::Terminal);
    check(!chosen.utf8 || !readSauce(bytes).present);
    readSauceText(bytes);
    checkFrame(ansiToFrame(art));

    return 0;
}
