// libFuzzer target over key assembly: any run of key codes, arriving in any
// bursts, is read back as keys without a crash, a hang or a lost code, and
// every key is one the viewer can take.
//
// Input: pairs (flags, value). Flag bit 0 starts a new burst (codes ready
// only to a read that waits); bit 1 makes the code a curses key code,
// 256 + (flags >> 2) * 256 + value, instead of the byte `value`.
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "screen/cp437.h"
#include "screen/keyinput.h"
#include "screen/terminal.h"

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
    size_t codes = 0;
    for (size_t i = 0; i + 1 < size; i += 2) {
        uint8_t flags = data[i], value = data[i + 1];
        if ((flags & 1) && !bursts.back().empty()) bursts.emplace_back();
        bursts.back().push_back((flags & 2) ? 256 + (flags >> 2) * 256 + value : value);
        ++codes;
    }
    size_t burst = 0, next = 0, handedOut = 0;
    KeyReader reader([&](bool wait) {
        if (burst < bursts.size() && next == bursts[burst].size() && wait) ++burst, next = 0;
        if (burst >= bursts.size() || next == bursts[burst].size()) return NO_KEY;
        ++handedOut;
        return bursts[burst][next++];
    });
    size_t keys = 0;
    for (TypedKey key; (key = reader.read(true)).code != NO_KEY;) {
        check(++keys <= codes); // every key takes at least one code
        int c = key.code;
        check(c == IGNORED_KEY || (c >= 0 && c <= LAST_BUILTIN_KEY) || translateKeypadKey(c) != c);
        if (c >= 0x80 && c <= 0xFF && !key.text.empty()) {
            // A typed character: its bytes are exactly one character, whose glyph is this byte.
            std::mbstate_t state{};
            wchar_t wc = 0;
            check(std::mbrtowc(&wc, key.text.data(), key.text.size(), &state) == key.text.size());
            check(char32_t(wc) == cp437ToUnicode(uint8_t(c)));
        }
    }
    check(handedOut == codes); // nothing left unread, nothing read twice
    return 0;
}
