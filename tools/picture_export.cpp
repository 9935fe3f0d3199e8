/*
 * Produces pictures for `cmvtool export`: a PNG of one screen picked by tick or by stored frame,
 * or a GIF streamed to the output. writePngExport calls chooseScreen, renders the chosen screen
 * and writes it, while parseNumberIn checks that a whole decimal number lies within inclusive
 * bounds.
 */
#include "tools/picture_export.h"

#include <charconv>

#include "export/picture.h"
#include "movie/timeline.h"
#include "platform/safe_text.h"
#include "tools/cli.h"

bool parseNumberIn(const std::string& text, int64_t lo, int64_t hi, int64_t& value) {
    int64_t v = 0;
    // from_chars rejects a leading '+' or blank, and end must reach the last character, so "12"
    // passes while "12a" and " 12" fail. value is left untouched on any failure.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        return false;
    value = v;
    return true;
}

int chooseScreen(const MovieData& movie, const std::string& input, const PngChoice& choice, Frame& screen,
                 std::ostream& err) {
    if (choice.byTick) {
        // Ticks are checked against the last played tick, ticksPlayed(movie) - 1, and frames below
        // against the stored frame count.
        int64_t last = ticksPlayed(movie) - 1;
        if (choice.number > last) {
            err << "cmvtool export: --tick " << choice.number << " is past the end of " << safeText(input)
                << ", whose playback runs from tick 0 to " << last << "\n";
            return EXIT_USAGE;
        }
        screen = screenAtTick(movie, choice.number);
        return EXIT_OK;
    }
    // Frames here count from 0, so a movie of 5 frames accepts 0 to 4; a movie with no frames gets
    // its own message.
    if (choice.number >= movie.frameCount) {
        err << "cmvtool export: --frame " << choice.number << " is out of range: " << safeText(input);
        if (movie.frameCount == 0)
            err << " has no frames\n";
        else
            err << " has frames 0 to " << movie.frameCount - 1 << "\n";
        return EXIT_USAGE;
    }
    screen = movie.frames[size_t(choice.number)];
    return EXIT_OK;
}

int writePngExport(const MovieData& movie, const std::string& input, const PngChoice& choice,
                   const std::string& output, std::ostream& out, std::ostream& err) {
    Frame screen;
    if (int status = chooseScreen(movie, input, choice, screen, err)) return status;
    std::string png, why;
    if (!renderScreenPng(screen, png, why)) {
        err << "cmvtool export: " << safeText(why) << "\n";
        return EXIT_USAGE;
    }
    return writeOutput("export", output, png, out, err);
}

int writeGifExport(const MovieData& movie, const GifOptions& options, const std::string& output,
                   std::ostream& out, std::ostream& err) {
    // exportGif writes into the sink that streamOutput provides, whereas the PNG is rendered into
    // a string before writeOutput is called.
    return streamOutput(
        "export", output,
        [&](const ByteSink& sink, std::string& why) { return exportGif(movie, options, sink, why); }, out,
        err);
}
