/*
 * Escapes control bytes and invalid UTF-8 by decoding one character at a time. Invalid bytes are
 * escaped singly so that decoding resumes at the next byte. SafeTextStream keeps an incomplete
 * line in `pending_` and passes only whole lines through safeText. A newline byte never occurs
 * inside a UTF-8 sequence, so cutting at one never splits a character.
 */
#include "platform/safe_text.h"

namespace {

// For example, ESC (0x1B) becomes "\x1B".
void appendEscape(std::string& out, unsigned char b) {
    static const char HEX[] = "0123456789ABCDEF";
    out += "\\x";
    out += HEX[b >> 4];
    out += HEX[b & 15];
}

// The length of the valid UTF-8 character at the start of `s` (shortest form,
// no surrogates, at most U+10FFFF), or 0 when it starts none.
size_t utf8Length(std::string_view s, char32_t& cp) {
    auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = b(0);
    size_t n;
    char32_t min;
    // C0, C1 and F5-FF, like the continuation bytes 80-BF, never start a valid character.
    if (lead >= 0xC2 && lead <= 0xDF)
        n = 2, min = 0x80, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        n = 3, min = 0x800, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        n = 4, min = 0x10000, cp = lead & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the text is rejected, so its lead byte gets escaped on its
    // own.
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i) & 0x3F);
    }
    // For example, E0 80 80 decodes to 0, which is below 0x800, so it is overlong and rejected. ED
    // A0 80 decodes to 0xD800, a surrogate.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

std::string safeText(std::string_view text, bool keepNewlines) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        unsigned char b = static_cast<unsigned char>(text[0]);
        if (b < 0x80) {
            if ((b < 0x20 && !(keepNewlines && b == '\n')) || b == 0x7F)
                appendEscape(out, b);
            else
                out += char(b);
            text.remove_prefix(1);
            continue;
        }
        char32_t cp = 0;
        size_t n = utf8Length(text, cp);
        // Only the lead byte is escaped, so a valid character that starts at the next byte is
        // still kept.
        if (n == 0) {
            appendEscape(out, b);
            text.remove_prefix(1);
        } else if (cp < 0xA0) { // C1 controls, as UTF-8
            for (size_t i = 0; i < n; ++i) appendEscape(out, static_cast<unsigned char>(text[i]));
            text.remove_prefix(n);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return out;
}

// The base is built with no buffer because `buffer_` does not exist yet at that point; rdbuf
// attaches it afterwards.
SafeTextStream::SafeTextStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) {
    rdbuf(&buffer_);
}

SafeTextStream::~SafeTextStream() { buffer_.sync(); }

bool SafeTextStream::Buffer::passLines(bool all) {
    // When `all` is false, this takes everything up to and including the last newline, and the
    // rest waits in `pending_`.
    size_t end = all ? pending_.size() : pending_.rfind('\n');
    if (end == std::string::npos || (all && end == 0)) return true;
    if (!all) ++end;
    std::string safe = safeText(std::string_view(pending_).substr(0, end), true);
    pending_.erase(0, end);
    return bool(target_.write(safe.data(), std::streamsize(safe.size())));
}

int SafeTextStream::Buffer::sync() {
    bool ok = passLines(true);
    return ok && target_.flush() ? 0 : -1;
}

SafeTextStream::Buffer::int_type SafeTextStream::Buffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    // Returning eof tells the ostream that the write failed.
    return c == '\n' && !passLines(false) ? traits_type::eof() : c;
}

std::streamsize SafeTextStream::Buffer::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, size_t(n));
    // Reports that no characters were written when the target refuses the text.
    return passLines(false) ? n : 0;
}
