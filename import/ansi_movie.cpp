#include "import/ansi_movie.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "import/screen_movie.h"

namespace {

constexpr int64_t TICKS_PER_SECOND = 100;
constexpr int64_t BITS_PER_BYTE = 10; // 8N1: a start bit, 8 data bits, a stop bit

// One file ready to interpret: its art without the SAUCE record, and how to draw it.
struct PreparedArt {
    const ArtFile* file;
    std::string_view art;
    AnsiOptions options;
};

// `file` with the rules its bytes choose, or `movieOptions.wrap`, on a canvas or a screen.
PreparedArt prepare(const ArtFile& file, const ArtMovieOptions& movieOptions, bool screen) {
    PreparedArt p{&file, stripSauce(file.bytes), chooseOptions(file.bytes)};
    if (movieOptions.wrap) p.options.wrap = *movieOptions.wrap;
    p.options.screen = screen;
    return p;
}

// "1 cell has" / "2 cells have".
std::string count(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The warnings every way of showing a file shares: bright backgrounds (the
// most cells that held one at once), glyphs without CP437 form, clipped rows.
void commonWarnings(const ArtFile& file, size_t brightCells, const AnsiInterpreter& in,
                    std::vector<std::string>& warnings) {
    if (brightCells > 0)
        warnings.push_back(file.name + ": " + count(brightCells, "cell has", "cells have") +
                           " a bright background, which a movie cannot hold; " +
                           (brightCells == 1 ? "it shows" : "they show") + " dark");
    if (in.unmappedGlyphs() > 0)
        warnings.push_back(file.name + ": " + count(in.unmappedGlyphs(), "glyph has", "glyphs have") +
                           " no CP437 form; " + (in.unmappedGlyphs() == 1 ? "it shows" : "they show") +
                           " as ?");
    if (in.clipped())
        warnings.push_back(file.name + ": the art runs past row " + std::to_string(MAX_ART_ROWS) +
                           "; the rows below it are dropped");
}

// The whole picture of `p` on a canvas.
AnsiInterpreter drawCanvas(const PreparedArt& p) {
    AnsiInterpreter in(p.options);
    in.feed(p.art);
    in.finish();
    return in;
}

// One frame per file, `hold` ticks each.
void buildFrames(const std::vector<PreparedArt>& arts, int32_t hold, MovieData& out,
                 std::vector<std::string>& warnings) {
    for (size_t i = 0; i < arts.size(); ++i) {
        AnsiInterpreter in = drawCanvas(arts[i]);
        commonWarnings(*arts[i].file, in.brightBackgroundCells(), in, warnings);
        if (in.height() > SCREEN_ROWS)
            warnings.push_back(arts[i].file->name + ": the art is " + std::to_string(in.height()) +
                               " rows tall; the frame keeps rows 1\u201325 (use --scroll to show all of it)");
        out.frames.push_back(in.window(0));
        Cue cue;
        cue.frame = int16_t(i);
        cue.start = int32_t(int64_t(i) * hold);
        cue.end = int32_t(int64_t(i + 1) * hold - 1);
        out.cues.push_back(cue);
    }
    out.frameCount = int32_t(out.frames.size());
}

// The first rows of the windows a scroll through `height` rows shows when it
// steps `step` rows a frame: 0, step, 2 step, ... and the bottom.
std::vector<int> scrollTops(int height, int step) {
    int last = std::max(height - SCREEN_ROWS, 0);
    std::vector<int> tops;
    for (int top = 0; top < last; top += step) tops.push_back(top);
    tops.push_back(last);
    return tops;
}

// A scroll through each file in turn; false when it outlasts the format.
bool buildScroll(const std::vector<PreparedArt>& arts, const ArtMovieOptions& options, MovieData& out,
                 std::vector<std::string>& warnings, std::string& error) {
    std::vector<int> heights;
    int tallest = 0;
    for (const PreparedArt& p : arts) {
        AnsiInterpreter in = drawCanvas(p);
        commonWarnings(*p.file, in.brightBackgroundCells(), in, warnings);
        heights.push_back(in.height());
        tallest = std::max(tallest, in.height());
    }
    // The fewest rows a frame that fit every window into the movie's frames.
    int step = 1;
    for (;; ++step) {
        size_t frames = 0;
        for (int h : heights) frames += scrollTops(h, step).size();
        if (frames <= size_t(MAX_FRAMES) || step >= tallest) break;
    }
    // When each window of a row starts showing.
    auto tickOf = [&](int64_t base, int top) {
        if (top == 0) return base;
        return base + options.hold +
               int64_t(std::llround(top * double(TICKS_PER_SECOND) / options.rowsPerSecond));
    };
    int64_t end = 0;
    for (int h : heights) end = tickOf(end, scrollTops(h, step).back()) + options.hold;
    if (end - 1 > INT_MAX) {
        error = "the scroll would last " + std::to_string(end) + " ticks, more than a movie can hold";
        return false;
    }
    auto replay = [&](const ScreenSink& sink) {
        int64_t base = 0;
        for (size_t i = 0; i < arts.size(); ++i) {
            AnsiInterpreter in = drawCanvas(arts[i]);
            std::vector<int> tops = scrollTops(heights[i], step);
            for (int top : tops) sink(tickOf(base, top), in.window(top));
            base = tickOf(base, tops.back()) + options.hold;
        }
    };
    ScreenMovieStats stats = buildScreenMovie(replay, end - 1, out);
    if (stats.step > 1)
        warnings.push_back("the scroll needs " + std::to_string(stats.distinct) +
                           " distinct screens; the movie samples them every " + std::to_string(stats.step) +
                           " ticks to fit 1000 frames");
    return true;
}

// Feeds `art` into the screen `in` as it arrives at `baud` from tick `base`
// on, with time counted in units of `unit` ticks; calls `emit(unit number)`
// for the unit of `base` (the blank screen) and at the end of every later unit
// in which the screen changed. Returns the last byte's tick.
template <class Emit>
int64_t playAtBaud(std::string_view art, int64_t baud, int64_t base, int64_t unit, AnsiInterpreter& in,
                   const Emit& emit) {
    in.takeChanged();
    int64_t at = base / unit, tick = base;
    emit(at);
    for (size_t i = 0; i < art.size(); ++i) {
        tick = base + int64_t(i + 1) * BITS_PER_BYTE * TICKS_PER_SECOND / baud;
        if (tick / unit != at) {
            if (in.takeChanged()) emit(at);
            at = tick / unit;
        }
        in.feed(uint8_t(art[i]));
    }
    in.finish();
    if (in.takeChanged()) emit(at);
    return tick;
}

// Each file's screen as its bytes arrive; false when it outlasts the format.
bool buildBaud(const std::vector<PreparedArt>& arts, const ArtMovieOptions& options, MovieData& out,
               std::vector<std::string>& warnings, std::string& error) {
    int64_t end = 0;
    for (const PreparedArt& p : arts) {
        end += int64_t(p.art.size()) * BITS_PER_BYTE * TICKS_PER_SECOND / options.baud + options.hold;
        if (end - 1 > INT_MAX) {
            error = "at " + std::to_string(options.baud) + " baud the movie would last more than " +
                    std::to_string(INT_MAX) + " ticks, more than a movie can hold";
            return false;
        }
    }
    // A first run for the warnings and how often the screen changes.
    int64_t changeTicks = 0;
    end = 0;
    for (const PreparedArt& p : arts) {
        AnsiInterpreter in(p.options);
        size_t brightest = 0;
        int64_t last = playAtBaud(p.art, options.baud, end, 1, in, [&](int64_t) {
            brightest = std::max(brightest, in.brightBackgroundCells());
            ++changeTicks;
        });
        commonWarnings(*p.file, brightest, in, warnings);
        end = last + options.hold;
    }
    // Ticks count in units of `unit` real ticks when the screen changes too often.
    int64_t unit = 1;
    int64_t most = std::max<int64_t>(options.maxChangeTicks, 1);
    if (changeTicks > most) unit = (end + most - 1) / most;
    auto replay = [&](const ScreenSink& sink) {
        int64_t base = 0;
        for (const PreparedArt& p : arts) {
            AnsiInterpreter in(p.options);
            int64_t last =
                playAtBaud(p.art, options.baud, base, unit, in, [&](int64_t at) { sink(at, in.window(0)); });
            base = last + options.hold;
        }
    };
    ScreenMovieStats stats = buildScreenMovie(replay, (end - 1) / unit, out);
    if (unit > 1) {
        for (Cue& c : out.cues) {
            c.start = int32_t(int64_t(c.start) * unit);
            c.end = int32_t(std::min<int64_t>((int64_t(c.end) + 1) * unit - 1, end - 1));
        }
    }
    int64_t step = stats.step * unit;
    if (step > 1)
        warnings.push_back("the animation shows " + std::to_string(stats.distinct) +
                           " distinct screens; the movie samples the screen every " + std::to_string(step) +
                           " ticks (" + std::to_string(step * 10) + " ms) to fit 1000 frames");
    return true;
}

} // namespace

bool buildArtMovie(const std::vector<ArtFile>& files, const ArtMovieOptions& options, MovieData& out,
                   std::vector<std::string>& warnings, std::string& error) {
    out = MovieData{};
    out.width = SCREEN_COLS;
    out.height = SCREEN_ROWS;
    std::vector<PreparedArt> arts;
    for (const ArtFile& f : files)
        arts.push_back(prepare(f, options, options.show == ArtMovieOptions::Show::Baud));
    switch (options.show) {
    case ArtMovieOptions::Show::Frames: buildFrames(arts, options.hold, out, warnings); return true;
    case ArtMovieOptions::Show::Scroll: return buildScroll(arts, options, out, warnings, error);
    case ArtMovieOptions::Show::Baud: return buildBaud(arts, options, out, warnings, error);
    }
    return true;
}
