// The nearest PC colour to terminal colours.
#include <gtest/gtest.h>

#include "import/palette.h"

namespace {

// With allowBright false only colours 0-7 may be chosen. 0xFFFF00 gives 14 when bright is allowed
// and 6 when it is not, and 0x404040 falls to 0 rather than 8.
TEST(PaletteTest, NearestColourByRgbDistance) {
    struct Case {
        uint32_t rgb;
        bool allowBright;
        int expected;
    };
    const Case cases[] = {
        {0x5050FF, true, 9}, {0x0000FF, true, 1},  {0xFFFF00, true, 14}, {0xFFFF00, false, 6},
        {0x606060, true, 8}, {0x404040, false, 0}, {0x000000, true, 0},  {0xFFFFFF, true, 15},
        {0xAA5500, true, 6}, {0x00AA00, false, 2}, {0xC00000, false, 4}, {0xFF6060, true, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestPcColour(c.rgb, c.allowBright), c.expected)
            << std::hex << c.rgb << (c.allowBright ? " fg" : " bg");
}

// Indexes 16-231 form a 6x6x6 cube and 232-255 a grey ramp. 21 is cube index 5 (blue level 5,
// 0x0000FF), 34 is index 18 (green level 3, 0x00AF00), and 232 gives 0x080808.
TEST(PaletteTest, The256ColourPalette) {
    EXPECT_EQ(xterm256Rgb(1), 0xAA0000u);  // ANSI red is PC colour 4
    EXPECT_EQ(xterm256Rgb(12), 0x5555FFu); // ANSI bright blue is PC colour 9
    EXPECT_EQ(xterm256Rgb(16), 0x000000u);
    EXPECT_EQ(xterm256Rgb(21), 0x0000FFu);
    EXPECT_EQ(xterm256Rgb(34), 0x00AF00u);
    EXPECT_EQ(xterm256Rgb(231), 0xFFFFFFu);
    EXPECT_EQ(xterm256Rgb(232), 0x080808u);
    EXPECT_EQ(xterm256Rgb(255), 0xEEEEEEu);
}

} // namespace
