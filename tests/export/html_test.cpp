// The web page as bytes: the movie it carries, how it shows text from a
// movie, and its size. What the page does in a browser is tested in
// tests/web.
#include <gtest/gtest.h>

#include <gd.h>
#include <sstream>
#include <string>
#include <zlib.h>

#include "export/html.h"
#include "export/picture.h"
#include "movie/timeline.h"
#include "movie/writer.h"
#include "page_assets.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

// Appends every piece offered and returns true so the export continues; a failed export adds its
// reason to the test failure.
std::string pageOf(const MovieData& movie, const HtmlOptions& options = {}) {
    std::string page, why;
    EXPECT_TRUE(exportHtml(
        movie, options, [&](std::string_view b) { return page.append(b), true; }, why))
        << why;
    return page;
}

// The text between `open` and the next `close` after it in `page`.
std::string between(const std::string& page, const std::string& open, const std::string& close) {
    // A missing open gives an empty string. A missing close makes the length npos - from, so
    // substr returns the rest of the page.
    size_t from = page.find(open);
    if (from == std::string::npos) return "";
    from += open.size();
    return page.substr(from, page.find(close, from) - from);
}

// Each alphabet character adds 6 bits; anything else, including '=' and line breaks, is skipped. A
// byte is emitted once 8 bits are pending: "TWE=" gives 'M' after W and 'a' after E, and the char
// conversion drops older bits.
std::string unbase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        return c == '+' ? 62 : c == '/' ? 63 : -1;
    };
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = value(c);
        if (v < 0) continue;
        bits = bits << 6 | uint32_t(v);
        if ((count += 6) >= 8) out += char(bits >> (count -= 8));
    }
    return out;
}

// uncompress writes at most size bytes and reports the length it wrote, which trims the result.
// Data larger than size fails the Z_OK check.
std::string inflate(const std::string& packed, size_t size) {
    std::string out(size, '\0');
    uLongf length = uLongf(size);
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                         reinterpret_cast<const Bytef*>(packed.data()), uLong(packed.size())),
              Z_OK);
    out.resize(length);
    return out;
}

TEST(HtmlTest, TextFromAMovieIsUtf8OrElseCp437WithoutControls) {
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"plain title", "plain title"},
        {"caf\xC3\xA9 \xE2\x96\x88", "café █"},  // UTF-8 kept
        {"\xDB\xB1\xFF", "█▒\u00A0"},            // not UTF-8: CP437
        {"\x01 \xC3", "☺ ├"},                    // a cut-short sequence makes it all CP437
        {"tab\tnew\nline\x7F", "tab new line "}, // controls in UTF-8 text become spaces
    };
    for (const Case& c : cases) EXPECT_EQ(pageText(c.bytes), c.text) << c.bytes;
}

TEST(HtmlTest, TheTitleIsTheFirstTitleEntryElseTheFileName) {
    MovieData m;
    // With no title entry, the file name is used without its directories.
    EXPECT_EQ(defaultHtmlTitle(m, "dir/sub/my movie.cmv"), "my movie.cmv");
    m.stringTable2.entries = {"title=second", "title=later"};
    EXPECT_EQ(defaultHtmlTitle(m, "m.cmv"), "second");
    // The first table is searched before the second. Empty entries and other keys are passed over,
    // and the value goes through pageText, so byte 0xDB shows as █.
    m.stringTable1.entries = {std::nullopt, "subtitle=no", "title=first \xDB"};
    EXPECT_EQ(defaultHtmlTitle(m, "m.cmv"), "first █");
}

TEST(HtmlTest, ThePageCarriesTheMovieAndEscapesItsText) {
    MovieData m = sampleMovie(3, 60, 20);
    HtmlOptions options;
    options.title = "</title><script>alert(1)</script> & \"'";
    options.fileName = "\"><img src=x>.cmv";
    std::string page = pageOf(m, options);

    EXPECT_EQ(page.find("{{"), std::string::npos);
    EXPECT_EQ(between(page, "<title>", "</title>"),
              "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;&#39;");
    std::string config = between(page, "id=\"cc-config\">", "</script>");
    EXPECT_EQ(config.find_first_of("<>&'"), std::string::npos) << config;
    EXPECT_NE(config.find("\\u003c\\u002ftitle\\u003e"), std::string::npos);

    // The movie element is base64 of zlib data. Inflated, allowing up to 4 MiB, it must equal the
    // serialized pageMovie of the input.
    std::string packed = unbase64(between(page, "id=\"cc-movie\">", "</script>"));
    MovieData expected = pageMovie(m);
    EXPECT_EQ(inflate(packed, 4 << 20), serializeMovie(expected));

    std::string atlas = unbase64(between(page, "src=\"data:image/png;base64,", "\""));
    GdImage image(gdImageCreateFromPngPtr(int(atlas.size()), atlas.data()));
    ASSERT_TRUE(image);
    EXPECT_EQ(gdImageSX(image.get()), PICTURE_WIDTH);
    // 256 glyphs at 80 a row need 4 rows, because 3 rows hold only 240.
    EXPECT_GE(gdImageSY(image.get()), 4 * GLYPH_HEIGHT) << "all 256 glyphs, 80 a row";

    // Nothing the page carries can end the element that carries it.
    std::string script(reinterpret_cast<const char*>(PLAYER_JS), PLAYER_JS_SIZE);
    std::string style(reinterpret_cast<const char*>(PLAYER_CSS), PLAYER_CSS_SIZE);
    EXPECT_EQ(script.find("</"), std::string::npos);
    EXPECT_EQ(style.find("</"), std::string::npos);
}

TEST(HtmlTest, ThePageMovieKeepsOnlyWhatAPictureShows) {
    MovieData m = sampleMovie(2, 80, 25);
    // Colours keep their low three bits: 0xFE gives 6 and 0x39 gives 1. Brightness 7 becomes 1,
    // and the cue's fourth to sixth fields become 0 while the others stay.
    m.frames[0].at(1, 2) = {'x', 0xFE, 0x39, 7};
    m.cues = {{0, -3, 5, 3, 4, 5, 0x8001}};
    MovieData page = pageMovie(m);
    EXPECT_EQ(page.frames[0].at(1, 2), (Cell{'x', 6, 1, 1}));
    EXPECT_EQ(page.cues[0], (Cue{0, -3, 5, 0, 0, 0, 0x8001}));
    EXPECT_EQ(page.stringTable1, m.stringTable1);
    // Ticks inside the cue (0, 4) and just after it (6) must render to identical PNG bytes from
    // both movies.
    for (int64_t tick : {0, 4, 6}) {
        std::string want, got, why;
        ASSERT_TRUE(renderScreenPng(screenAtTick(m, tick), want, why)) << why;
        ASSERT_TRUE(renderScreenPng(screenAtTick(page, tick), got, why)) << why;
        EXPECT_EQ(got, want) << "tick " << tick;
    }
}

TEST(HtmlTest, AnyMoviesPageIsAtMostItsFilePlus100KB) {
    // Cells of random bytes, colours included: the least compressible frames.
    MovieData m;
    m.frameCount = 200;
    m.frames.resize(200);
    uint32_t x = 12345;
    for (Frame& f : m.frames)
        for (auto& column : f.cells)
            for (Cell& c : column) {
                // A fixed-seed linear congruential generator, so each run builds the same frames;
                // every cell takes four slices of the value.
                x = x * 1103515245 + 12345;
                c = {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x >> 12)};
            }
    // Each frame is cued for 10 ticks in turn.
    for (int i = 0; i < 200; ++i) m.cues.push_back({int16_t(i), i * 10, i * 10 + 9});
    EXPECT_LE(pageOf(m).size(), serializeMovie(m).size() + 100 * 1024);
}

TEST(HtmlTest, AnOutputThatFailsStopsTheExport) {
    size_t calls = 0;
    std::string why;
    EXPECT_FALSE(exportHtml(
        sampleMovie(1, 80, 25), {}, [&](std::string_view) { return ++calls < 3; }, why));
    EXPECT_EQ(calls, 3u);
}

TEST(HtmlTest, TheCommandWritesThePageWithItsOptions) {
    TempDir dir;
    MovieData m = sampleMovie(2, 80, 25);
    m.stringTable1.entries = {"title=From the movie"};
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    std::ostringstream out, err;
    ASSERT_EQ(runCmvtool({"export", "--html", dir.path("m.cmv"), "-o", "-", "--poster", "3", "--autoplay",
                          "--speed", "0.5"},
                         out, err),
              0)
        << err.str();
    // With "-o -" the page goes to standard output. The config holds the movie's title, the file
    // name without its directory, and the given options, with loop false when not set.
    std::string config = between(out.str(), "id=\"cc-config\">", "</script>");
    for (const char* part : {"\"title\":\"From the movie\"", "\"fileName\":\"m.cmv\"", "\"poster\":3",
                             "\"autoplay\":true", "\"loop\":false", "\"speed\":0.5"})
        EXPECT_NE(config.find(part), std::string::npos) << part << " in " << config;
    // Clears the captured page so the second run is read alone; --title replaces the movie's own
    // title.
    out.str("");
    ASSERT_EQ(runCmvtool({"export", "--html", dir.path("m.cmv"), "-o", "-", "--title", "Given"}, out, err),
              0);
    EXPECT_EQ(between(out.str(), "<title>", "</title>"), "Given");
}

} // namespace
