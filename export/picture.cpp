/*
 * Turns character-cell screens into pictures drawn by libansilove. screenToBin packs each cell as
 * a character byte and an attribute byte, renderBin hands such a dump to libansilove and copies
 * out the PNG, and renderScreenPng chains the two. ScreenPainter keeps, per attribute, a libgd
 * palette image of all 256 glyphs drawn through renderBin. It records the 16-colour palette of the
 * first such sheet and refuses any later sheet that differs. Screens are then built by copying 8 x
 * 16 blocks of palette indices from those sheets into blank images allocated with that same
 * palette, which samePixels can compare index by index.
 */
#include "export/picture.h"

#include <ansilove.h>
#include <cstring>
#include <gd.h>
#include <sys/mman.h>

namespace {

constexpr int SHEET_COLUMNS = 80;
// Four rows because 256 glyphs at 80 a row need 80 + 80 + 80 + 16 cells; the unused 64 cells of
// the last row stay zero bytes.
constexpr int SHEET_ROWS = 4; // 256 characters, 80 a row

// The text-mode attribute byte of `cell`.
uint8_t attributeOf(const Cell& cell) {
    // For example fg 3, bright, bg 1 gives 3 | 8 | 16 = 0x1B. Bit 7 is never set, so the value
    // always indexes the 128 sheets.
    return uint8_t((cell.fg & 7) | (cell.bright ? 8 : 0) | ((cell.bg & 7) << 4));
}

} // namespace

void GdImageDeleter::operator()(gdImageStruct* image) const {
    if (image) gdImageDestroy(image);
}

std::string screenToBin(const Frame& screen) {
    std::string bin;
    // 80 x 25 cells at two bytes each is 4000 bytes.
    bin.reserve(size_t(SCREEN_COLS * SCREEN_ROWS * 2));
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const Cell& cell = screen.at(row, col);
            bin += char(cell.ch);
            bin += char(attributeOf(cell));
        }
    return bin;
}

bool renderBin(const std::string& bin, int columns, std::string& png, std::string& why) {
    // ansilove_init zeroes both structures, so every option is set after it.
    ansilove_ctx ctx;
    ansilove_options options;
    if (ansilove_init(&ctx, &options) != 0) {
        why = "cannot start libansilove";
        return false;
    }
    options.columns = int16_t(columns);
    std::string input = bin; // libansilove takes a mutable buffer
    ctx.buffer = reinterpret_cast<uint8_t*>(input.data());
    ctx.length = input.size();
    bool ok = ansilove_binary(&ctx, &options) == 0 && ctx.png.buffer && ctx.png.length > 0;
    if (ok)
        png.assign(reinterpret_cast<const char*>(ctx.png.buffer), size_t(ctx.png.length));
    else
        why = std::string("libansilove cannot draw the screen: ") + ansilove_error(&ctx);
    // ansilove_clean unmaps the input unless told it was never mapped.
    ctx.buffer = static_cast<uint8_t*>(MAP_FAILED);
    ansilove_clean(&ctx);
    return ok;
}

bool renderScreenPng(const Frame& screen, std::string& png, std::string& why) {
    return renderBin(screenToBin(screen), SCREEN_COLS, png, why);
}

ScreenPainter::ScreenPainter() = default;
ScreenPainter::~ScreenPainter() = default;

gdImageStruct* ScreenPainter::sheet(uint8_t attr, std::string& why) {
    // A reference into the cache, so moving the image into it at the end fills the cache for the
    // next call.
    GdImage& slot = sheets_[attr];
    if (slot) return slot.get();
    std::string bin(size_t(SHEET_COLUMNS * SHEET_ROWS * 2), '\0');
    for (int c = 0; c < 256; ++c) {
        // Glyph c sits at cell c; for example 81 lands in row 1, column 1, where paint finds it at
        // x 8, y 16.
        bin[size_t(2 * c)] = char(c);
        bin[size_t(2 * c + 1)] = char(attr);
    }
    std::string png;
    if (!renderBin(bin, SHEET_COLUMNS, png, why)) return nullptr;
    GdImage image(gdImageCreateFromPngPtr(int(png.size()), png.data()));
    // paint copies GLYPH_WIDTH bytes per glyph row, so the sheet must be a one-byte-per-pixel
    // palette image exactly 640 wide and tall enough for four glyph rows.
    if (!image || gdImageTrueColor(image.get()) || gdImageSX(image.get()) != SHEET_COLUMNS * GLYPH_WIDTH ||
        gdImageSY(image.get()) < SHEET_ROWS * GLYPH_HEIGHT || gdImageColorsTotal(image.get()) != 16) {
        why = "libansilove drew an unexpected picture";
        return nullptr;
    }
    // One colour map must serve every image, so every sheet must agree on it.
    for (int i = 0; i < 16; ++i) {
        int rgb = (gdImageRed(image.get(), i) << 16) | (gdImageGreen(image.get(), i) << 8) |
                  gdImageBlue(image.get(), i);
        // The first sheet seeds the palette, so its own comparison below always passes.
        if (!havePalette_) palette_[i] = rgb;
        if (palette_[i] != rgb) {
            why = "libansilove drew with an unexpected palette";
            return nullptr;
        }
    }
    havePalette_ = true;
    slot = std::move(image);
    return slot.get();
}

GdImage ScreenPainter::blank(int width, int height, std::string& why) {
    // With no palette yet, drawing the 0x07 sheet records one; a failure there leaves `why` set.
    if (!havePalette_ && !sheet(0x07, why)) return nullptr;
    GdImage image(gdImageCreate(width, height));
    if (!image) {
        why = "out of memory for a picture";
        return nullptr;
    }
    // Colours are allocated in palette order, so index i here means the same colour as index i in
    // every sheet, and copied indices keep their colours.
    for (int rgb : palette_) gdImageColorAllocate(image.get(), rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return image;
}

GdImage ScreenPainter::paint(const Frame& screen, std::string& why) {
    GdImage image = blank(PICTURE_WIDTH, PICTURE_HEIGHT, why);
    if (!image) return nullptr;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            const Cell& cell = screen.at(row, col);
            // Sheets are cached, so only the first cell with each attribute costs a render.
            const gdImageStruct* from = sheet(attributeOf(cell), why);
            if (!from) return nullptr;
            int fromX = (cell.ch % SHEET_COLUMNS) * GLYPH_WIDTH;
            int fromY = (cell.ch / SHEET_COLUMNS) * GLYPH_HEIGHT;
            for (int y = 0; y < GLYPH_HEIGHT; ++y)
                std::memcpy(image->pixels[row * GLYPH_HEIGHT + y] + col * GLYPH_WIDTH,
                            from->pixels[fromY + y] + fromX, GLYPH_WIDTH);
        }
    return image;
}

bool samePixels(const gdImageStruct* a, const gdImageStruct* b) {
    // Compares one byte per pixel, which holds for palette images only.
    if (a->sx != b->sx || a->sy != b->sy) return false;
    for (int y = 0; y < a->sy; ++y)
        if (std::memcmp(a->pixels[y], b->pixels[y], size_t(a->sx)) != 0) return false;
    return true;
}
