// The PC text-mode palette, and the nearest PC colour to any terminal colour.
#pragma once
#include <cstdint>

// 0xRRGGBB of PC colours 0-7 (dark) and 8-15 (bright), in PC order (1 = blue).
extern const uint32_t PC_PALETTE[16];

// ANSI colour numbers (1 = red) to PC colour numbers (1 = blue), and back.
inline constexpr int ANSI_TO_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC colour nearest to `rgb` by squared RGB distance: one of 0-15 when
// `allowBright`, else one of 0-7. Ties go to the lower number.
int nearestPcColour(uint32_t rgb, bool allowBright);

// 0xRRGGBB of colour `n` (0-255) of the 256-colour terminal palette: 0-15 the
// PC palette in ANSI order, 16-231 the 6 x 6 x 6 cube, 232-255 the grey ramp.
uint32_t xterm256Rgb(int n);
