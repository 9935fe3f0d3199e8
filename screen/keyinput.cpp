#include "screen/keyinput.h"

#include <cwchar>

#include "screen/cp437.h"
#include "screen/terminal.h"
#include "screen/typed_character.h"

namespace {

constexpr int ESC = 27;

// The CP437 byte of 128 or more whose glyph is `wc`, or IGNORED_KEY. Glyphs
// of the control bytes (such as "←" for ESC) are left out: typing one must
// not act as that control key.
int cp437HighByte(wchar_t wc) {
    int b = cp437FromUnicode(char32_t(wc));
    return b >= 0x80 ? b : IGNORED_KEY;
}

} // namespace

int KeyReader::next(bool wait) {
    if (pending_.empty()) return source_(wait);
    int c = pending_.front();
    pending_.pop_front();
    return c;
}

TypedKey KeyReader::read(bool wait) {
    TypedKey key = readPlain(wait);
    if (key.code != ESC) return key;
    // An ESC with nothing behind it is the ESC key itself; curses has already
    // waited its escape delay for a sequence to follow.
    TypedKey follower = readPlain(false);
    if (follower.code == NO_KEY) return key;
    // A resize is no key: one that comes at once after ESC leaves it the ESC key.
    if (follower.code == KEY_CODE_RESIZE) {
        pending_.push_front(follower.code);
        return key;
    }
    if (follower.code == '[') skipControlSequence();
    if (follower.code == 'O') {
        int final = next(false);
        if (final != NO_KEY && (final < 0x40 || final > 0x7E)) pending_.push_front(final);
    }
    return {IGNORED_KEY, ""};
}

TypedKey KeyReader::readPlain(bool wait) {
    int c = next(wait);
    if (c == NO_KEY || c == IGNORED_KEY) return {c, ""};
    if (c < 0x80) return {c, std::string(1, char(c))};
    if (c <= 0xFF) return readCharacter(c);
    bool ours = translateKeypadKey(c) != c;
    return {c > LAST_BUILTIN_KEY && !ours ? IGNORED_KEY : c, ""};
}

TypedKey KeyReader::readCharacter(int lead) {
    std::string bytes;
    wchar_t wc = 0;
    // No valid character: the first byte is a key of its own.
    if (!readTypedCharacter(
            lead, [this] { return next(false); }, pending_, bytes, wc))
        return {lead, ""};
    return {cp437HighByte(wc), bytes};
}

void KeyReader::skipControlSequence() {
    // Parameter and intermediate bytes (0x20-0x3F), then one final byte (0x40-0x7E).
    for (;;) {
        int c = next(false);
        if (c == NO_KEY) return;
        if (c >= 0x20 && c <= 0x3F) continue;
        if (c < 0x40 || c > 0x7E) pending_.push_front(c);
        return;
    }
}
