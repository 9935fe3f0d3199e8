// ANSI art (.ans files) drawn into one 80 x 25 frame.
#pragma once
#include <string_view>

#include "screen/cell.h"

// The art proper: `bytes` without a trailing SAUCE record, its comment block
// and anything from the first end-of-file mark (byte 26) on.
std::string_view stripSauce(std::string_view bytes);

// Draws ANSI art onto a frame that starts as spaces, white on black: CP437
// bytes, SGR colour, bright and reverse, cursor movement (CSI A B C D H f s u),
// screen and line erasing (CSI J K), CR, LF, tab, and wrapping after column
// 80. Whatever falls outside 80 x 25 is dropped; unknown sequences are skipped.
Frame ansiToFrame(std::string_view bytes);
