/*
 * Builds a self-contained HTML player page and streams it to a sink. exportHtml renders a glyph
 * atlas and colour swatches through libansilove, deflates a reduced copy of the serialized movie,
 * and assembles a JSON config and a content security policy. It then walks the page template,
 * filling each {{NAME}} hole. Text bound for the page goes through pageText, htmlEscape or the
 * ASCII-only jsonString, so it cannot break out of markup or the script.
 */
#include "export/html.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <gd.h>
#include <optional>
#include <zlib.h>

#include "export/picture.h"
#include "import/utf8.h"
#include "movie/markers.h"
#include "movie/timeline.h"
#include "movie/writer.h"
#include "page_assets.h"
#include "screen/cp437.h"
#include "version.h"

namespace {

constexpr uint8_t ATLAS_ATTRIBUTE = 0x0F; // bright white on black
// 48 KiB is a multiple of 3, so each slice encodes without padding, and the slices' base64 joined
// equals the whole's.
constexpr size_t BASE64_CHUNK = 48 * 1024;

// Views bytes embedded in the program as text without copying them.
std::string_view asset(const unsigned char* bytes, size_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

std::string base64(std::string_view bytes) {
    static constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Each three bytes become four digits of six bits each, taken from the top bit down.
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += DIGITS[(v >> k) & 63];
    }
    // A tail of one byte gives two digits and "==", of two bytes three digits and "=": "M" becomes
    // "TQ==".
    if (size_t rest = bytes.size() - i) {
        uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | (rest == 2 ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
        out += DIGITS[(v >> 18) & 63];
        out += DIGITS[(v >> 12) & 63];
        out += rest == 2 ? DIGITS[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Text safe anywhere in HTML: the five characters that could end a text,
// an attribute or a tag are written as references.
std::string htmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A JSON string of the UTF-8 `text` in plain ASCII: everything but letters,
// digits, space and a few marks is a \u escape, so it cannot end a <script>
// element or be read as markup.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    auto escape = [&](uint32_t unit) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(unit));
        out += hex;
    };
    for (size_t i = 0; i < text.size();) {
        std::optional<char32_t> c = nextUtf8(text, i);
        // A byte that starts no valid UTF-8 sequence becomes U+FFFD, and the loop steps one byte
        // past it.
        if (!c) {
            c = U'\uFFFD';
            ++i;
        }
        bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                     *c == ' ' || *c == '.' || *c == ',' || *c == '-' || *c == '_';
        if (plain) {
            out += char(*c);
        } else if (*c >= 0x10000) {
            escape(0xD800 + ((*c - 0x10000) >> 10));
            escape(0xDC00 + ((*c - 0x10000) & 0x3FF));
        } else {
            escape(*c);
        }
    }
    return out + "\"";
}

// The shortest text that reads back as the same double; if to_chars fails, the number is written
// as 1.
std::string jsonNumber(double v) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : "1";
}

// The CSP source for a hex SHA-256 digest: 'sha256-BASE64'.
std::string cspHash(std::string_view hex) {
    // Each pair of hex digits becomes one byte, so a 64-digit digest gives 32 bytes; an odd last
    // digit is ignored.
    std::string digest;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        digest += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return "'sha256-" + base64(digest) + "'";
}

// The RGB of the pixel at (x, y) of a palette or true-colour image.
uint32_t rgbAt(gdImageStruct* image, int x, int y) {
    int c = gdImageGetPixel(image, x, y);
    return uint32_t(gdImageRed(image, c) << 16 | gdImageGreen(image, c) << 8 | gdImageBlue(image, c));
}

// The buffer is first sized for zlib's worst case, then shrunk to the compressed length; compress2
// writes a zlib stream.
bool deflate(const std::string& bytes, std::string& out, std::string& why) {
    uLongf size = compressBound(uLong(bytes.size()));
    out.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  uLong(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
        why = "cannot compress the movie";
        return false;
    }
    out.resize(size);
    return true;
}

} // namespace

// A first pass decides whether the whole text is valid UTF-8; if any byte fails, every byte is
// read as CP437 instead. Once the text has passed, dereferencing nextUtf8 in the second pass
// cannot meet an empty result. C0 controls, DEL and C1 controls become spaces. Empty input gives
// empty output.
std::string pageText(std::string_view bytes) {
    std::string out;
    bool utf8 = true;
    for (size_t i = 0; i < bytes.size() && utf8;) utf8 = nextUtf8(bytes, i).has_value();
    for (size_t i = 0; i < bytes.size();) {
        char32_t c = utf8 ? *nextUtf8(bytes, i) : cp437ToUnicode(uint8_t(bytes[i++]));
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) c = ' ';
        appendUtf8(out, c);
    }
    return out;
}

std::string defaultHtmlTitle(const MovieData& movie, const std::string& path) {
    // The first "title=" entry wins, searching string table 1 before table 2 and skipping empty
    // entries.
    for (const StringTable* table : {&movie.stringTable1, &movie.stringTable2})
        for (const auto& entry : table->entries)
            if (entry && entry->starts_with("title=")) return pageText(std::string_view(*entry).substr(6));
    // Without a title, the path's last component names the page: "art/show.cmv" gives "show.cmv".
    size_t slash = path.find_last_of('/');
    return pageText(slash == std::string::npos ? path : path.substr(slash + 1));
}

// A copy in which every cell keeps its glyph, three bits of each colour and bright as 0 or 1, and
// every cue's aux fields are zero.
MovieData pageMovie(const MovieData& movie) {
    MovieData page = movie;
    for (Frame& frame : page.frames)
        for (auto& column : frame.cells)
            for (Cell& cell : column)
                cell = {cell.ch, uint8_t(cell.fg & 7), uint8_t(cell.bg & 7),
                        cell.bright ? uint8_t(1) : uint8_t(0)};
    for (Cue& cue : page.cues) cue.aux0 = cue.aux1 = cue.aux2 = 0;
    return page;
}

bool renderGlyphAtlas(GlyphAtlas& atlas, std::string& why) {
    // libansilove draws whole rows only, so the last row is filled out.
    std::string bin(size_t(SCREEN_COLS * 4 * 2), '\0');
    for (int c = 0; c < 256; ++c) {
        bin[size_t(2 * c)] = char(c);
        bin[size_t(2 * c + 1)] = char(ATLAS_ATTRIBUTE);
    }
    if (!renderBin(bin, SCREEN_COLS, atlas.png, why)) return false;
    // One row of swatches: a full block in each foreground colour, then a
    // space in each background colour.
    std::string swatches;
    // Attribute c is foreground c on background 0, so cells 0 to 15 show the foreground colours.
    for (int c = 0; c < 16; ++c) swatches += {char(0xDB), char(c)};
    // Attribute c << 4 puts colour c in the background, so cells 16 to 23 show the background
    // colours.
    for (int c = 0; c < 8; ++c) swatches += {' ', char(c << 4)};
    std::string png;
    if (!renderBin(swatches, 24, png, why)) return false;
    GdImage image(gdImageCreateFromPngPtr(int(png.size()), png.data()));
    // The swatch row must span 24 cells of one glyph each before its pixels are sampled.
    if (!image || gdImageSX(image.get()) < 24 * GLYPH_WIDTH || gdImageSY(image.get()) < GLYPH_HEIGHT) {
        why = "libansilove drew an unexpected picture";
        return false;
    }
    for (int c = 0; c < 24; ++c) {
        // The pixel at each cell's centre is taken as its colour: cell 17 is sampled at x = 17 x
        // GLYPH_WIDTH + GLYPH_WIDTH / 2 and fills background[1].
        uint32_t rgb = rgbAt(image.get(), c * GLYPH_WIDTH + GLYPH_WIDTH / 2, GLYPH_HEIGHT / 2);
        (c < 16 ? atlas.foreground[c] : atlas.background[c - 16]) = rgb;
    }
    return true;
}

// Both the atlas and the packed movie are made before any byte reaches the sink, so a failure in
// either sends nothing.
bool exportHtml(const MovieData& movie, const HtmlOptions& options, const ByteSink& sink, std::string& why) {
    GlyphAtlas atlas;
    if (!renderGlyphAtlas(atlas, why)) return false;
    std::string packed;
    if (!deflate(serializeMovie(pageMovie(movie)), packed, why)) return false;

    std::string cp437;
    // All 256 CP437 code points as one UTF-8 string, in byte order, for the player to map glyphs.
    for (int b = 0; b < 256; ++b) appendUtf8(cp437, cp437ToUnicode(uint8_t(b)));
    std::string config =
        "{\"title\":" + jsonString(options.title) + ",\"fileName\":" + jsonString(options.fileName) +
        ",\"poster\":" + std::to_string(options.poster) +
        ",\"autoplay\":" + (options.autoplay ? "true" : "false") +
        ",\"loop\":" + (options.loop ? "true" : "false") + ",\"speed\":" + jsonNumber(options.speed) +
        ",\"version\":" + jsonString(CELLCINE_VERSION) + ",\"foreground\":[";
    auto numbers = [&](const uint32_t* values, int count) {
        for (int c = 0; c < count; ++c) {
            if (c) config += ',';
            config += std::to_string(values[c]);
        }
    };
    numbers(atlas.foreground, 16);
    config += "],\"background\":[";
    numbers(atlas.background, 8);
    config += "],\"markers\":[";
    std::vector<Marker> markers = movieMarkers(movie.stringTable1);
    for (size_t i = 0; i < markers.size(); ++i) {
        // Labels are CP437 bytes, whatever else they might read as.
        std::string label;
        for (char c : markers[i].label) {
            char32_t u = cp437ToUnicode(uint8_t(c));
            // Control characters in labels become spaces, like the control characters pageText
            // replaces.
            appendUtf8(label, u < 0x20 || u == 0x7F ? U' ' : u);
        }
        config.append(i ? "," : "").append("{\"tick\":").append(std::to_string(markers[i].tick));
        config.append(",\"label\":").append(jsonString(label)).append("}");
    }
    config += "],\"cp437\":" + jsonString(cp437) + "}";

    // The page may run only the script and style whose digests are hashed here; images come only
    // from data: URIs, and base and form targets are barred.
    std::string csp = "default-src 'none'; script-src " + cspHash(PLAYER_JS_SHA256) + "; style-src " +
                      cspHash(PLAYER_CSS_SHA256) + "; img-src data:; base-uri 'none'; form-action 'none'";

    // Fills the template's {{NAME}} holes in order; the movie goes out in
    // pieces so the page is never held twice.
    std::string_view page = asset(PAGE_HTML, PAGE_HTML_SIZE);
    size_t at = 0;
    while (true) {
        size_t open = page.find("{{", at);
        // Sends the text up to the next hole, or all that is left when there is none.
        if (!sink(page.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at)))
            return false;
        if (open == std::string_view::npos) return true;
        size_t close = page.find("}}", open);
        // A hole with no closing braces runs to the end of the template.
        if (close == std::string_view::npos) close = page.size();
        std::string_view name = page.substr(open + 2, close - open - 2);
        at = std::min(close + 2, page.size());
        bool ok = true;
        if (name == "TITLE") {
            // The title and the policy are HTML-escaped; the style, the script and the config are
            // sent as they are.
            ok = sink(htmlEscape(options.title));
        } else if (name == "CSP") {
            ok = sink(htmlEscape(csp));
        } else if (name == "STYLE") {
            ok = sink(asset(PLAYER_CSS, PLAYER_CSS_SIZE));
        } else if (name == "SCRIPT") {
            ok = sink(asset(PLAYER_JS, PLAYER_JS_SIZE));
        } else if (name == "CONFIG") {
            ok = sink(config);
        } else if (name == "ATLAS") {
            ok = sink(base64(atlas.png));
        } else if (name == "POSTER") {
            // The screen the page shows before its movie is decoded, as a text-mode
            // dump: a character and an attribute byte a cell, row after row.
            ok = sink(base64(screenToBin(screenAtTick(movie, options.poster))));
        } else if (name == "MOVIE") {
            // The compressed movie goes out in 48 KiB slices, each encoded on its own, and stops
            // at the first refusal.
            for (size_t from = 0; ok && from < packed.size(); from += BASE64_CHUNK)
                ok = sink(base64(std::string_view(packed).substr(from, BASE64_CHUNK)));
        } else {
            // Bytes before the unknown hole have already reached the sink when this fails.
            why = "the page template has an unknown field {{" + std::string(name) + "}}";
            return false;
        }
        if (!ok) return false;
    }
}
