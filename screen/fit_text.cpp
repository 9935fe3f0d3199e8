/*
 * Fits one line of text into a given number of byte columns and marks every cut with "...".
 * fitAround splits the text around the first occurrence of a name and hands the pieces to
 * fitMessage. fitMessage shrinks the name first through shortenMiddle, then the lead, and uses
 * cutEnd on the tail only as a last resort.
 */
#include "screen/fit_text.h"

#include <algorithm>

namespace {

constexpr std::string_view ELLIPSIS = "...";

std::string cutEnd(std::string text, size_t width) {
    if (text.size() <= width) return text;
    // Below three columns there is no room for the marker: "abcdef" becomes "ab" at width 2 and
    // "ab..." at width 5.
    if (width < ELLIPSIS.size()) return text.substr(0, width);
    text.resize(width - ELLIPSIS.size());
    text += ELLIPSIS;
    return text;
}

} // namespace

std::string shortenMiddle(std::string_view text, size_t width) {
    if (text.size() <= width) return std::string(text);
    if (width <= ELLIPSIS.size()) return std::string(text.substr(text.size() - width));
    size_t keep = width - ELLIPSIS.size();
    size_t slash = text.find_last_of('/');
    size_t base = slash == std::string_view::npos ? text.size() : text.size() - slash - 1;
    // Example: "/home/user/projects/readme.txt" (30 bytes) at width 20 keeps 17. The base name
    // needs 10 and two thirds of 17 is 12, so tail is 12, giving "/home...s/readme.txt".
    size_t tail = std::min(keep, std::max(keep - keep / 3, base));
    std::string out(text.substr(0, keep - tail));
    out += ELLIPSIS;
    out += text.substr(text.size() - tail);
    return out;
}

std::string fitMessage(std::string_view lead, std::string_view name, std::string_view tail, size_t width) {
    size_t fixed = lead.size() + tail.size();
    std::string text(lead);
    if (fixed + name.size() <= width) {
        text += name;
        text += tail;
        return text;
    }
    size_t room = fixed < width ? width - fixed : 0;
    if (room >= ELLIPSIS.size() && !name.empty()) {
        text += room > ELLIPSIS.size() ? shortenMiddle(name, room) : std::string(ELLIPSIS);
        text += tail;
        return text;
    }
    // The name is gone: the lead gives way to the tail, which is cut only
    // when it alone is too long.
    bool leadGoes = lead.size() + tail.size() > width && tail.size() + ELLIPSIS.size() >= width;
    if ((lead.empty() || leadGoes) && tail.substr(0, 2) == ": ") tail.remove_prefix(2);
    if (leadGoes) return cutEnd(std::string(tail), width);
    if (lead.size() + tail.size() > width) {
        // This cannot underflow: leadGoes is false here while lead plus tail exceeds width, so
        // tail + 3 is below width.
        text.resize(width - tail.size() - ELLIPSIS.size());
        text += ELLIPSIS;
    }
    text += tail;
    return text;
}

std::string fitAround(std::string_view text, std::string_view name, size_t width) {
    size_t at = name.empty() ? std::string_view::npos : text.find(name);
    if (at == std::string_view::npos) return cutEnd(std::string(text), width);
    return fitMessage(text.substr(0, at), name, text.substr(at + name.size()), width);
}
