// Character-cell screens as pictures in the PC's VGA 8 x 16 font and
// palette, drawn by libansilove.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "screen/cell.h"

struct gdImageStruct;

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 16;
inline constexpr int PICTURE_WIDTH = SCREEN_COLS * GLYPH_WIDTH;   // 640
inline constexpr int PICTURE_HEIGHT = SCREEN_ROWS * GLYPH_HEIGHT; // 400

// Destroys a libgd image.
struct GdImageDeleter {
    void operator()(gdImageStruct* image) const;
};
using GdImage = std::unique_ptr<gdImageStruct, GdImageDeleter>;

// `screen` as a PC text-mode dump: 80 x 25 cells row after row, each the
// character byte and then the attribute byte fg | bright << 3 | bg << 4, with
// colours taken modulo 8 as the terminal shows them.
std::string screenToBin(const Frame& screen);

// Draws the text-mode dump `bin`, `columns` cells a row, as a PNG with 8 x 16
// cells and a 4-bit palette; on failure sets `why`.
bool renderBin(const std::string& bin, int columns, std::string& png, std::string& why);

// Draws `screen` as a 640 x 400 PNG; on failure sets `why`.
bool renderScreenPng(const Frame& screen, std::string& png, std::string& why);

// Paints screens into 640 x 400 palette images. Each cell is copied from
// libansilove's own drawing of its character in its attribute, made once per
// attribute the first time it is needed, so a screen costs 2000 small copies
// instead of a render and a PNG round trip. Every image shares one palette:
// the 16 PC colours in the order libansilove allocates them.
class ScreenPainter {
  public:
    ScreenPainter();
    ~ScreenPainter();
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    // A new image of `screen`, or null with `why` set.
    GdImage paint(const Frame& screen, std::string& why);
    // A new blank image of `width` x `height` with the shared palette, or
    // null with `why` set.
    GdImage blank(int width, int height, std::string& why);

  private:
    // The 256 characters in attribute `attr`, 80 a row; null with `why` on failure.
    gdImageStruct* sheet(uint8_t attr, std::string& why);

    std::array<GdImage, 128> sheets_;
    int palette_[16] = {}; // 0xRRGGBB by index, from the first sheet
    bool havePalette_ = false;
};

// Whether two images of the same size hold the same palette indices.
bool samePixels(const gdImageStruct* a, const gdImageStruct* b);
