// libFuzzer target over the one key decoder: any run of bytes and resizes,
// arriving in any bursts, is read back as keys without a crash, a hang or a
// lost byte; every key is one the modes know, and what each mode's table
// makes of it is well defined.
//
// Input: pairs (flags, value). Flag bit 0 starts a new burst (input ready
// only to a read that waits); bit 1 makes the input a resize instead of the
// byte `value`.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "screen/cp437.h"
#include "screen/key.h"
#include "viewer/commands.h"

namespace {

// Aborts (a finding for libFuzzer) unless `ok`.
void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::vector<int>> bursts(1);
    size_t inputs = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        uint8_t flags = data[i], value = data[i + 1];
        if ((flags & 1) && !bursts.back().empty()) bursts.emplace_back();
        bursts.back().push_back((flags & 2) ? KEY_INPUT_RESIZE : value);
        ++inputs;
    }
    size_t burst = 0, next = 0, handedOut = 0;
    KeyDecoder decoder(
        [&](int timeoutMs) {
            bool wait = timeoutMs != 0;
            if (burst < bursts.size() && next == bursts[burst].size() && wait) ++burst, next = 0;
            if (burst >= bursts.size() || next == bursts[burst].size()) return KEY_NO_INPUT;
            ++handedOut;
            return bursts[burst][next++];
        },
        25);
    size_t keys = 0;
    for (Key key; (key = decoder.read(-1)).code != KeyCode::None;) {
        check(++keys <= inputs); // every key takes at least one input
        check(key.code <= KeyCode::Unknown && key.mods <= (MOD_SHIFT | MOD_ALT | MOD_CTRL));
        if (key.code == KeyCode::Char && key.glyph >= 0) check(key.glyph <= 0xFF);
        if (key.code == KeyCode::Char && key.mods == 0 && key.ch != 0xFFFD && !key.text.empty()) {
            // A typed character: its bytes are exactly that one character.
            std::mbstate_t state{};
            wchar_t wc = 0;
            check(std::mbrtowc(&wc, key.text.data(), key.text.size(), &state) == key.text.size());
            check(char32_t(wc) == key.ch);
        }
        Command c = commandFor(key);
        if (c == Command::ShowCode) check(shownCode(key) >= 0x80 && shownCode(key) <= 0xFF);
    }
    check(handedOut == inputs); // nothing left unread, nothing read twice
    return 0;
}
