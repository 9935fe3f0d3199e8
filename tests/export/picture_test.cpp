// Pictures: the PNG of one screen decoded pixel by pixel, and the animated
// GIF taken apart block by block, its frames decoded and laid over each other
// as a viewer shows them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <gd.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/gif_export.h"
#include "export/picture.h"
#include "movie/timeline.h"
#include "movie/writer.h"
#include "tests/support/movie_files.h"
#include "tools/commands.h"

namespace {

// The PNG `png` decoded by libgd, or null.
GdImage decodePng(const std::string& png) {
    return GdImage(gdImageCreateFromPngPtr(int(png.size()), const_cast<char*>(png.data())));
}

// 0xRRGGBB of the pixel at (x, y).
uint32_t rgbAt(const gdImageStruct* image, int x, int y) {
    int i = gdImageGetPixel(const_cast<gdImageStruct*>(image), x, y);
    return uint32_t(gdImageRed(image, i) << 16 | gdImageGreen(image, i) << 8 | gdImageBlue(image, i));
}

// The colours of the pixels of cell (row, col) in a 640 x 400 picture.
std::set<uint32_t> cellColours(const gdImageStruct* image, int row, int col) {
    std::set<uint32_t> colours;
    for (int y = 0; y < GLYPH_HEIGHT; ++y)
        for (int x = 0; x < GLYPH_WIDTH; ++x)
            colours.insert(rgbAt(image, col * GLYPH_WIDTH + x, row * GLYPH_HEIGHT + y));
    return colours;
}

// One image of a GIF: its delay, placement and the bytes from its
// descriptor to the end of its data.
struct GifFrame {
    int delay = 0;
    int transparent = -1;
    int left = 0, top = 0, width = 0, height = 0;
    std::string image;
};

// A GIF taken apart: the screen, the global colour table, the loop count
// (-1 without a loop extension) and the frames.
struct Gif {
    int width = 0, height = 0;
    std::string header; // signature, screen descriptor and global colour table
    int loops = -1;
    std::vector<GifFrame> frames;
    bool trailer = false;
};

// The little-endian 16-bit number at `at`.
int word(const std::string& s, size_t at) { return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8; }

// Skips data sub-blocks from `at`; returns the offset after the terminator.
size_t skipSubBlocks(const std::string& s, size_t at) {
    while (at < s.size() && s[at] != 0) at += 1 + uint8_t(s[at]);
    return at + 1;
}

// Takes the GIF `s` apart, failing the test on a block it does not know.
Gif parseGif(const std::string& s) {
    Gif gif;
    EXPECT_EQ(s.substr(0, 6), "GIF89a");
    if (s.size() < 13) return gif;
    gif.width = word(s, 6);
    gif.height = word(s, 8);
    size_t at = 13;
    if (uint8_t(s[10]) & 0x80) at += 3u * (2u << (s[10] & 7));
    gif.header = s.substr(0, at);
    GifFrame next;
    while (at < s.size()) {
        uint8_t kind = uint8_t(s[at]);
        if (kind == 0x3B) {
            gif.trailer = at + 1 == s.size();
            break;
        }
        if (kind == 0x21) {
            uint8_t label = uint8_t(s[at + 1]);
            if (label == 0xF9) {
                next.delay = word(s, at + 4);
                next.transparent = (s[at + 3] & 1) ? uint8_t(s[at + 6]) : -1;
            } else if (label == 0xFF && s.compare(at + 3, 11, "NETSCAPE2.0") == 0) {
                gif.loops = word(s, at + 16);
            }
            at = skipSubBlocks(s, at + 2);
        } else if (kind == 0x2C) {
            size_t start = at;
            next.left = word(s, at + 1);
            next.top = word(s, at + 3);
            next.width = word(s, at + 5);
            next.height = word(s, at + 7);
            EXPECT_EQ(uint8_t(s[at + 9]) & 0x80, 0) << "frames use the global colour table";
            at = skipSubBlocks(s, at + 11);
            next.image = s.substr(start, at - start);
            gif.frames.push_back(next);
            next = {};
        } else {
            ADD_FAILURE() << "unknown GIF block " << int(kind) << " at " << at;
            break;
        }
    }
    return gif;
}

// The screen after showing frames 0 to `last` in order, as 0xRRGGBB values.
std::vector<uint32_t> composite(const Gif& gif, size_t last) {
    std::vector<uint32_t> canvas(size_t(gif.width * gif.height), 0);
    for (size_t k = 0; k <= last; ++k) {
        const GifFrame& f = gif.frames[k];
        // The frame alone, as a GIF of its own size, for libgd to decode.
        std::string one = gif.header;
        one[6] = char(f.width), one[7] = char(f.width >> 8);
        one[8] = char(f.height), one[9] = char(f.height >> 8);
        one += std::string("\x21\xF9\x04", 3) + char(f.transparent >= 0 ? 1 : 0) + std::string(2, '\0') +
               char(f.transparent >= 0 ? f.transparent : 0) + '\0';
        std::string image = f.image;
        std::memset(image.data() + 1, 0, 4); // placed at 0, 0
        one += image + "\x3B";
        GdImage decoded(gdImageCreateFromGifPtr(int(one.size()), one.data()));
        if (!decoded) {
            ADD_FAILURE() << "frame " << k << " does not decode";
            return canvas;
        }
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                if (gdImageGetPixel(decoded.get(), x, y) == f.transparent) continue;
                canvas[size_t((f.top + y) * gif.width + f.left + x)] = rgbAt(decoded.get(), x, y);
            }
    }
    return canvas;
}

// The GIF exportGif writes for `movie`.
std::string gifOf(const MovieData& movie, int minDelay = 1) {
    std::string bytes, why;
    ByteSink sink = [&](std::string_view piece) {
        bytes += piece;
        return true;
    };
    EXPECT_TRUE(exportGif(movie, GifOptions{minDelay}, sink, why)) << why;
    return bytes;
}

// A frame of `ch` in one colour pair everywhere.
Frame filled(uint8_t ch, uint8_t fg, uint8_t bg) {
    Frame f;
    for (auto& column : f.cells)
        for (Cell& c : column) c = {ch, fg, bg, 0};
    return f;
}

TEST(PictureTest, CellsShowThePcFontAndPalette) {
    Frame screen = clearedScreen();
    screen.at(0, 0) = {'A', 1, 4, 0};
    screen.at(0, 1) = {0xDB, 2, 0, 0};
    screen.at(3, 79) = {'A', 1, 0, 1};
    screen.at(24, 0) = {'A', 9, 12, 0}; // colours above 7 show as the low three bits
    std::string png, why;
    ASSERT_TRUE(renderScreenPng(screen, png, why)) << why;
    GdImage image = decodePng(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(gdImageSX(image.get()), 640);
    EXPECT_EQ(gdImageSY(image.get()), 400);

    EXPECT_EQ(cellColours(image.get(), 0, 0), (std::set<uint32_t>{0x0000AA, 0xAA0000}));
    EXPECT_EQ(cellColours(image.get(), 0, 1), (std::set<uint32_t>{0x00AA00}))
        << "a full block fills its cell";
    EXPECT_EQ(cellColours(image.get(), 3, 79), (std::set<uint32_t>{0x5555FF, 0x000000}));
    EXPECT_EQ(cellColours(image.get(), 24, 0), (std::set<uint32_t>{0x0000AA, 0xAA0000}));
    EXPECT_EQ(cellColours(image.get(), 12, 40), (std::set<uint32_t>{0x000000}));
}

TEST(PictureTest, PaintedScreensEqualLibansilovesOwnRender) {
    // Every character, in every colour pair, dark and bright.
    MovieData m = sampleMovie(3, 80, 25);
    ScreenPainter painter;
    for (const Frame& screen : m.frames) {
        std::string png, why;
        ASSERT_TRUE(renderScreenPng(screen, png, why)) << why;
        GdImage rendered = decodePng(png);
        GdImage painted = painter.paint(screen, why);
        ASSERT_TRUE(rendered && painted) << why;
        EXPECT_TRUE(samePixels(rendered.get(), painted.get()));
        for (int i = 0; i < 16; ++i) EXPECT_EQ(gdImageRed(painted.get(), i), gdImageRed(rendered.get(), i));
    }
}

TEST(GifTest, FramesAndDelaysFollowTheTimeline) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<Cue> cues;
        int minDelay;
        std::vector<int> delays;
        std::vector<int> widths; // of each frame's stored rectangle; empty: not checked
    };
    Frame a = filled('a', 7, 1), b = filled('b', 2, 0), zero{};
    const Case cases[] = {
        {"cleared until the first cue, then the trailing tick", {a}, {{0, 3, 9}}, 1, {3, 8}, {640, 640}},
        {"no cues: one cleared tick", {a}, {}, 1, {1}, {}},
        {"the same screen across two cues", {a}, {{0, 0, 4}, {0, 5, 9}}, 1, {11}, {}},
        {"different cells that look the same", {zero}, {{0, 0, 9}}, 1, {11}, {}},
        {"one tick each", {a, b, a, b}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 1, {1, 1, 1, 2}, {}},
        {"short pictures give way to the next",
         {a, b, a, zero},
         {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
         2,
         {2, 3},
         {}},
        {"a skipped picture between two equal ones",
         {a, b},
         {{0, 0, 4}, {1, 5, 5}, {0, 6, 9}},
         2,
         {5, 6},
         {640, 1}},
        {"a long hold in equal parts",
         {a},
         {{0, 0, 199999}},
         1,
         {50000, 50000, 50000, 50001},
         {640, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieData m;
        m.frameCount = int32_t(c.frames.size());
        m.frames = c.frames;
        m.cues = c.cues;
        Gif gif = parseGif(gifOf(m, c.minDelay));
        EXPECT_EQ(gif.width, 640);
        EXPECT_EQ(gif.height, 400);
        EXPECT_EQ(gif.loops, 0) << "loops forever";
        EXPECT_TRUE(gif.trailer);
        std::vector<int> delays, widths;
        int64_t total = 0;
        for (const GifFrame& f : gif.frames) {
            delays.push_back(f.delay);
            widths.push_back(f.width);
            total += f.delay;
        }
        EXPECT_EQ(delays, c.delays);
        EXPECT_EQ(total, ticksPlayed(m));
        if (!c.widths.empty()) EXPECT_EQ(widths, c.widths);
    }
}

TEST(GifTest, EachFrameShowsWhatThePngShowsAtItsTick) {
    TempDir dir;
    MovieData m = sampleMovie(3, 80, 25);
    m.frames[2] = clearedScreen();
    m.frames[2].at(5, 5) = {'X', 7, 0, 1}; // drawn with blanks: one cell changes
    Cue blanks{1, 10, 15};
    blanks.flags = CUE_SKIP_BLANKS;
    Cue blanks2 = blanks;
    blanks2.frame = 2;
    blanks2.start = blanks2.end = 18;
    m.cues = {{0, 2, 20}, blanks, blanks2, {1, 30, 31}};
    writeWholeFile(dir.path("m.cmv"), serializeMovie(m));
    std::ostringstream out, err;
    ASSERT_EQ(runCmvtool({"export", "--gif", dir.path("m.cmv"), "-o", dir.path("m.gif")}, out, err), 0)
        << err.str();
    Gif gif = parseGif(readWholeFile(dir.path("m.gif")));
    // Cleared, 0, 1 over 0, 0, 2 over 0, 0 until tick 29, then 1.
    ASSERT_EQ(gif.frames.size(), 7u);
    EXPECT_LE(gif.frames[4].width, GLYPH_WIDTH) << "only the changed rectangle is stored";
    EXPECT_LE(gif.frames[4].height, GLYPH_HEIGHT);

    int64_t tick = 0;
    for (size_t k = 0; k < gif.frames.size(); ++k) {
        int64_t lastTick = tick + gif.frames[k].delay - 1;
        std::string png = dir.path("t" + std::to_string(k) + ".png");
        ASSERT_EQ(
            runCmvtool({"export", "--png", "--tick", std::to_string(lastTick), dir.path("m.cmv"), "-o", png},
                       out, err),
            0)
            << err.str();
        GdImage want = decodePng(readWholeFile(png));
        ASSERT_TRUE(want);
        std::vector<uint32_t> got = composite(gif, k);
        int wrong = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) wrong += got[size_t(y * 640 + x)] != rgbAt(want.get(), x, y);
        EXPECT_EQ(wrong, 0) << "frame " << k << " against the PNG at tick " << lastTick;
        tick += gif.frames[k].delay;
    }

    // Standard output carries the same bytes.
    std::ostringstream gifOut;
    ASSERT_EQ(runCmvtool({"export", "--gif", dir.path("m.cmv"), "-o", "-"}, gifOut, err), 0);
    EXPECT_EQ(gifOut.str(), readWholeFile(dir.path("m.gif")));
}

TEST(GifTest, ATimelineToTheLargestTickIsSweptNotStepped) {
    MovieData m;
    m.frameCount = 1;
    m.frames = {filled(0xB1, 3, 1)};
    m.cues = {{0, 0, INT_MAX - 1}};
    Gif gif = parseGif(gifOf(m));
    int64_t total = 0;
    for (const GifFrame& f : gif.frames) {
        EXPECT_LE(f.delay, GIF_MAX_DELAY);
        total += f.delay;
    }
    EXPECT_EQ(total, int64_t(INT_MAX) + 1);
    EXPECT_EQ(gif.frames.size(), size_t((total + GIF_MAX_DELAY - 1) / GIF_MAX_DELAY));
}

TEST(GifTest, AnOutputThatFailsStopsTheExport) {
    MovieData m = sampleMovie(2, 80, 25);
    m.cues = {{0, 0, 5}, {1, 6, 9}};
    size_t calls = 0;
    ByteSink failing = [&](std::string_view) { return ++calls < 2; };
    std::string why;
    EXPECT_FALSE(exportGif(m, GifOptions{}, failing, why));
    EXPECT_EQ(why, "the output cannot be written");
    EXPECT_EQ(calls, 2u) << "nothing more is offered once the output has failed";
}

} // namespace
