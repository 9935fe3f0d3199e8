// The screen at the playhead against the viewer's own jump, the owner of a
// cell there, and the onion skin.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "editor/frames.h"
#include "editor/playhead.h"
#include "movie/movie.h"
#include "movie/timeline.h"
#include "screen/screen.h"
#include "tests/support/virtual_clock.h"

namespace {

// Frame i: glyph 'a' + i in colour i on the left half, blanks (spaces and
// zeros) on the right; one column of frame 2 is zero bytes throughout.
MovieData layered() {
    MovieData m;
    for (int i = 0; i < 4; ++i) {
        Frame f = blankFrame();
        for (int col = 0; col < 40; ++col)
            for (int row = i; row < SCREEN_ROWS; ++row) f.at(row, col) = {uint8_t('a' + i), uint8_t(i), 0, 0};
        m.frames.push_back(f);
    }
    for (int row = 0; row < SCREEN_ROWS; ++row) m.frames[2].at(row, 50) = {0, 0, 0, 0};
    m.frameCount = 4;
    // The movie is smaller than the screen, 70 by 20.
    m.width = 70;
    m.height = 20;
    // Among the cues are ones flagged CUE_SKIP_BLANKS, one with no frame (-1), and one naming
    // frame 7 when only four frames exist.
    m.cues = {{0, 0, 30},  {1, 10, 20, -1, -1, -1, CUE_SKIP_BLANKS},
              {2, 15, 40}, {3, 25, 35, -1, -1, -1, CUE_SKIP_BLANKS},
              {-1, 0, 60}, {1, 50, 45},
              {7, 45, 50}};
    return m;
}

// Playback stopped at its first screen, as the viewer shows a jump to a tick.
class FirstScreen final : public PlaybackIo {
  public:
    Clock& clock() override { return clock_; }
    Key pollKey() override { return {}; }
    void flush() override {}
    void showState(const PlaybackState&) override {
        // Only the first state shown is captured. stopRequested then turns true, so playback ends
        // after that screen.
        if (!shot) shot = std::make_unique<Frame>(screenCells);
    }
    bool stopRequested() override { return shot != nullptr; }
    std::unique_ptr<Frame> shot;

  private:
    VirtualClock clock_;
};

TEST(PlayheadTest, TheScreenAtEveryTickIsTheViewersJump) {
    MovieData m = layered();
    auto viewer = std::make_unique<Movie>();
    MovieData copy = m;
    viewer->take(std::move(copy));
    PlayheadScreen playhead;
    for (int64_t tick = 0; tick <= lastPlayheadTick(m); ++tick) {
        screenCells = clearedScreen();
        FirstScreen io;
        viewer->play(io, {1, tick, false});
        ASSERT_TRUE(io.shot);
        Frame mine = playhead.screenAt(m, tick);
        // The two frames must match byte for byte, padding included.
        ASSERT_EQ(std::memcmp(&mine, io.shot.get(), sizeof(Frame)), 0) << "tick " << tick;
    }
}

TEST(PlayheadTest, TheOwnerOfACellIsTheCueWhoseFrameItShows) {
    MovieData m = layered();
    PlayheadScreen playhead;
    for (int64_t tick : {0, 12, 16, 21, 26, 33, 41, 46, 61}) {
        Frame screen = playhead.screenAt(m, tick);
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) {
                std::optional<size_t> owner = cellOwner(m, tick, row, col);
                static const Frame zero{};
                Cell expected = clearedScreen().at(row, col);
                if (owner) {
                    int16_t f = m.cues[*owner].frame;
                    // A frame index outside the movie, including -1 converted to size_t, is
                    // expected to show zero cells. A cell with no owner shows the cleared screen.
                    expected =
                        size_t(f) < m.frames.size() ? m.frames[size_t(f)].at(row, col) : zero.at(row, col);
                }
                ASSERT_EQ(screen.at(row, col), expected) << "tick " << tick << " cell " << row << "," << col;
            }
    }
    EXPECT_EQ(cellOwner(m, 16, 5, 5), std::optional<size_t>(2));
    // Column 75 is past the movie's width of 70, so no cue owns it.
    EXPECT_EQ(cellOwner(m, 16, 5, 75), std::nullopt) << "outside the movie's width";
}

TEST(PlayheadTest, InvalidateSeesEditedCues) {
    MovieData m = layered();
    PlayheadScreen playhead;
    // The playhead keeps what it computed. After the first cue is edited to show frame 3,
    // invalidate is needed for (5, 5) to read 'd' instead of 'a'.
    Frame before = playhead.screenAt(m, 5);
    m.cues[0].frame = 3;
    playhead.invalidate();
    Frame after = playhead.screenAt(m, 5);
    EXPECT_EQ(before.at(5, 5).ch, 'a');
    EXPECT_EQ(after.at(5, 5).ch, 'd');
}

TEST(PlayheadTest, OnionSkinShowsThePreviousFrameInDarkGreyInBlankCellsOnly) {
    Frame previous = blankFrame(), current = blankFrame();
    previous.at(0, 0) = {'x', 2, 1, 0};
    previous.at(0, 1) = {'y', 2, 1, 0};
    current.at(0, 1) = {'z', 4, 0, 0};
    current.at(0, 0).bg = 5;
    current.at(0, 2) = {0, 7, 0, 0};
    previous.at(0, 2) = {'w', 2, 1, 0};
    Frame shown = withOnionSkin(current, previous);
    // The current cell at (0, 0) is blank, so the previous glyph 'x' shows in colour 0 with the
    // flag set, on the current background 5. The zero glyph at (0, 2) also counts as blank, and
    // (1, 1) is blank in both frames, so it stays unchanged.
    EXPECT_EQ(shown.at(0, 0), (Cell{'x', 0, 5, 1}));
    EXPECT_EQ(shown.at(0, 1), (Cell{'z', 4, 0, 0}));
    EXPECT_EQ(shown.at(0, 2), (Cell{'w', 0, 0, 1}));
    EXPECT_EQ(shown.at(1, 1), current.at(1, 1));
}

} // namespace
