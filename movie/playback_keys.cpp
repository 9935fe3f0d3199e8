/*
 * Builds the fixed table of keys that playback accepts, pairing each key with a PlayAction and a
 * line of help text. A row with an empty help string follows a row that has one, so a run of
 * related keys shares one line of help.
 */
#include "movie/playback_keys.h"

// The array is a function-local static, so it is built once on the first call and the returned
// span stays valid for the rest of the program.
std::span<const KeyBinding<PlayAction>> playbackKeys() {
    using A = PlayAction;
    // All ten digit rows map to Percent, so the key itself is needed to tell 0 % from 90 %. Left
    // and Right appear both bare (Forward, Back) and with MOD_SHIFT (Pan), so a lookup must
    // compare modifiers as well as key codes.
    static const KeyBinding<PlayAction> table[] = {
        {keyChar('p'), A::Pause, "pause / resume"},
        {keyChar('.'), A::NextChange, "while paused: next / previous change"},
        {keyChar(','), A::PrevChange, ""},
        {keyNamed(KeyCode::Right), A::Forward, "5 seconds on / back"},
        {keyNamed(KeyCode::Left), A::Back, ""},
        {keyChar('0'), A::Percent, "jump to 0 %, 10 % ... 90 %; to the start"},
        {keyChar('1'), A::Percent, ""},
        {keyChar('2'), A::Percent, ""},
        {keyChar('3'), A::Percent, ""},
        {keyChar('4'), A::Percent, ""},
        {keyChar('5'), A::Percent, ""},
        {keyChar('6'), A::Percent, ""},
        {keyChar('7'), A::Percent, ""},
        {keyChar('8'), A::Percent, ""},
        {keyChar('9'), A::Percent, ""},
        {keyNamed(KeyCode::Home), A::Start, ""},
        {keyChar('+'), A::Faster, "double / halve / normal speed"},
        {keyChar('-'), A::Slower, ""},
        {keyChar('='), A::NormalSpeed, ""},
        {keyChar(']'), A::NextMarker, "next / previous marker"},
        {keyChar('['), A::PrevMarker, ""},
        {keyChar('/'), A::Find, "find text: the next tick showing it; again"},
        {keyChar('n'), A::FindNext, ""},
        {keyChar('N'), A::FindPrev, ""},
        {keyNamed(KeyCode::Up), A::Pan, "on a small terminal: move the view"},
        {keyNamed(KeyCode::Down), A::Pan, ""},
        {keyNamed(KeyCode::PageUp), A::Pan, ""},
        {keyNamed(KeyCode::PageDown), A::Pan, ""},
        {keyNamed(KeyCode::Left, MOD_SHIFT), A::Pan, ""},
        {keyNamed(KeyCode::Right, MOD_SHIFT), A::Pan, ""},
        {keyNamed(KeyCode::Enter), A::Skip, "skip to the end"},
        {keyChar(' '), A::Skip, ""},
        {keyNamed(KeyCode::Escape), A::Quit, ""},
        {keyChar('q'), A::Quit, ""},
    };
    return table;
}
