/*
 * Maps terminal colours onto the 16-colour PC palette. xterm256Rgb turns a 256-colour number into
 * RGB, and nearestPcColour picks the palette entry closest to an RGB value.
 */
#include "import/palette.h"

const uint32_t PC_PALETTE[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

int nearestPcColour(uint32_t rgb, bool allowBright) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < (allowBright ? 16 : 8); ++i) {
        long distance = 0;
        // Shifts 0, 8 and 16 pick blue, green and red. For example, 0x808080 against 0xAAAAAA
        // gives 3 × 42² = 5292.
        for (int shift = 0; shift <= 16; shift += 8) {
            long d = long((rgb >> shift) & 0xFF) - long((PC_PALETTE[i] >> shift) & 0xFF);
            distance += d * d;
        }
        // The strict < keeps the first minimum, so ties go to the lower index.
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

uint32_t xterm256Rgb(int n) {
    if (n < 0 || n > 255) return 0;
    // ANSI_TO_PC maps the low three bits, and bit 3 carries brightness: 9 (bright red) gives PC
    // 4|8 = 12, which is 0xFF5555.
    if (n < 16) return PC_PALETTE[ANSI_TO_PC[n & 7] | (n & 8)];
    if (n >= 232) {
        // The greys step by 10 from 8, so 232 gives 8 and 255 gives 238.
        uint32_t grey = uint32_t(8 + 10 * (n - 232));
        return grey << 16 | grey << 8 | grey;
    }
    static constexpr uint32_t LEVELS[6] = {0, 95, 135, 175, 215, 255};
    int i = n - 16;
    // i / 36 selects red, (i / 6) % 6 green and i % 6 blue. For 196, i = 180 gives levels 5, 0 and
    // 0, which is 0xFF0000.
    return LEVELS[i / 36] << 16 | LEVELS[(i / 6) % 6] << 8 | LEVELS[i % 6];
}
