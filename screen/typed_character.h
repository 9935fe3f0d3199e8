// A typed character in the locale's encoding, put together from the byte
// codes a key source gives, for the viewer's and the editor's key readers.
#pragma once
#include <cwchar>
#include <deque>
#include <string>

// Reads the rest of the character whose first byte is `lead` (128 or more)
// with `next()`, which gives the next code or a negative value when none is
// ready. A code that cannot continue the character goes back on the front of
// `pending`. True with the character in `wc` and its bytes in `bytes`; false
// when the bytes form no valid character, and then every byte after `lead`
// goes back on `pending` to be read again as keys of their own.
template <class Next>
bool readTypedCharacter(int lead, Next next, std::deque<int>& pending, std::string& bytes, wchar_t& wc) {
    bytes.assign(1, char(lead));
    std::mbstate_t state{};
    size_t result = std::mbrtowc(&wc, bytes.data(), 1, &state);
    while (result == size_t(-2)) {
        int more = next();
        if (more < 0x80 || more > 0xFF) {
            if (more >= 0) pending.push_front(more);
            break;
        }
        bytes += char(more);
        result = std::mbrtowc(&wc, &bytes.back(), 1, &state);
    }
    if (result != size_t(-1) && result != size_t(-2)) return true;
    for (size_t i = bytes.size() - 1; i >= 1; --i) pending.push_front(uint8_t(bytes[i]));
    return false;
}
