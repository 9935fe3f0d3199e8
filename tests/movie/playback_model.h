// A model of playback for tests: every tick drawn one after another, as the
// player draws them, and small movies written as rows of text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie/markers.h"
#include "movie/reader.h"
#include "movie/timeline.h"

// A frame whose first rows hold `rows`, light grey on black, the rest blank.
inline Frame textFrame(const std::vector<std::string>& rows, uint8_t fg = 7) {
    Frame f = clearedScreen();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) f.at(int(r), int(c)) = {uint8_t(rows[r][c]), fg, 0, 0};
    return f;
}

inline Cue cue(int16_t frame, int32_t start, int32_t end, bool blanksShow = false) {
    Cue c;
    c.frame = frame;
    c.start = start;
    c.end = end;
    c.flags = blanksShow ? CUE_SKIP_BLANKS : 0;
    return c;
}

inline MovieData movieOf(std::vector<Frame> frames, std::vector<Cue> cues, uint32_t width = 20,
                         uint32_t height = 4) {
    MovieData m;
    m.frames = std::move(frames);
    m.frameCount = int32_t(m.frames.size());
    m.width = width;
    m.height = height;
    m.cues = std::move(cues);
    return m;
}

// The screen at every tick 0 .. ticksPlayed - 1, drawing each tick's cues in
// list order over the tick before, as the player does.
inline std::vector<Frame> playedScreens(const MovieData& m) {
    std::vector<Frame> screens;
    Frame screen = clearedScreen();
    static const Frame zero{};
    for (int64_t t = 0; t < ticksPlayed(m); ++t) {
        for (const Cue& c : m.cues) {
            if (c.frame < 0 || c.frame >= MAX_FRAMES || t < c.start || t > c.end) continue;
            const Frame& f = size_t(c.frame) < m.frames.size() ? m.frames[size_t(c.frame)] : zero;
            for (int col = 0; col < int(m.width) && col < SCREEN_COLS; ++col)
                for (int row = 0; row < int(m.height) && row < SCREEN_ROWS; ++row) {
                    const Cell& cell = f.at(row, col);
                    if ((c.flags & CUE_SKIP_BLANKS) && (cell.ch == ' ' || cell.ch == 0)) continue;
                    screen.at(row, col) = cell;
                }
        }
        screens.push_back(screen);
    }
    return screens;
}

// The shown cells of `screen` as text rows, for readable failures.
inline std::string shownText(const Frame& screen, const MovieData& m) {
    std::string text;
    for (int row = 0; row < int(m.height) && row < SCREEN_ROWS; ++row) {
        for (int col = 0; col < int(m.width) && col < SCREEN_COLS; ++col)
            text += char(screen.at(row, col).ch);
        text += '|';
    }
    return text;
}

inline bool sameShown(const Frame& a, const Frame& b, const MovieData& m) {
    for (int col = 0; col < int(m.width) && col < SCREEN_COLS; ++col)
        for (int row = 0; row < int(m.height) && row < SCREEN_ROWS; ++row)
            if (!(a.at(row, col) == b.at(row, col))) return false;
    return true;
}

inline StringTable markerTable(const std::vector<Marker>& markers) {
    StringTable t;
    for (const Marker& m : markers) t.entries.emplace_back(markerEntry(m.tick, m.label));
    return t;
}
