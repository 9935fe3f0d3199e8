// Playback's marker keys "]" and "[", and "/", "n" and "N" finding text on
// the timeline's screens.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "movie/markers.h"
#include "movie/movie.h"
#include "screen/screen.h"
#include "tests/support/key_codes.h"
#include "tests/support/virtual_clock.h"

namespace {

// Scripted keys by poll number; what was on screen, the tick and anything
// said at each poll.
class ScriptIo final : public PlaybackIo {
  public:
    Clock& clock() override { return fake; }
    // Poll n records the tick, the paused flag, the screen and anything said since the last poll,
    // then returns the key scripted for n. Code -1 stands for no key.
    Key pollKey() override {
        size_t n = ticks.size();
        ticks.push_back(state.tick);
        paused.push_back(state.paused);
        screens.push_back(screenCells);
        said.push_back(saying);
        saying.clear();
        // Past 5000 polls it asks playback to stop, so a script that never quits cannot hang the
        // test.
        if (n > 5000) stop = true;
        auto key = keys.find(n);
        return keyFromCode(key == keys.end() ? -1 : key->second);
    }
    void flush() override {}
    void showState(const PlaybackState& s) override { state = s; }
    bool stopRequested() override { return stop; }
    // Counts the prompts. An unset answer stands for a cancelled find.
    std::optional<std::string> askFind() override {
        ++asked;
        return answer;
    }
    // Kept only until the next poll clears it, so said[i] holds just what was said between polls
    // i-1 and i.
    void say(const std::string& text) override { saying = text; }
    // The tick and what was said at polls first..last-1.
    std::vector<std::pair<int64_t, std::string>> after(size_t first, size_t last) const {
        std::vector<std::pair<int64_t, std::string>> seen;
        for (size_t i = first; i < last && i < ticks.size(); ++i) seen.emplace_back(ticks[i], said[i]);
        return seen;
    }

    VirtualClock fake{1000};
    std::map<size_t, int> keys;
    std::optional<std::string> answer;
    int asked = 0;
    PlaybackState state;
    std::string saying;
    std::vector<int64_t> ticks;
    std::vector<bool> paused;
    std::vector<Frame> screens;
    std::vector<std::string> said;
    bool stop = false;
};

using Seen = std::vector<std::pair<int64_t, std::string>>;

class PlaybackFindTest : public testing::Test {
  protected:
    void SetUp() override {
        setClip(0, SCREEN_COLS - 1, 0, SCREEN_ROWS - 1);
        // Blanks frames 0 and 1 in light grey on black, then writes one word on row 2 of each: "$
        // make" in frame 0 and "$ other" in frame 1.
        for (int f = 0; f < 2; ++f)
            for (auto& column : m->frames[f].cells)
                for (Cell& c : column) c = {' ', 7, 0, 0};
        const char* words[] = {"$ make", "$ other"};
        for (int f = 0; f < 2; ++f)
            for (int i = 0; words[f][i]; ++i) m->frames[f].at(2, i).ch = uint8_t(words[f][i]);
        m->frameCount = 2;
        // The word "make" is on screen during ticks 100-199 and 300-399 only.
        m->cues = {{1, 0, 99}, {0, 100, 199}, {1, 200, 299}, {0, 300, 399}};
        screenCells = m->frames[1];
    }
    // Plays with `keys` at the given polls, after "p" pauses at poll 0.
    void play(std::map<size_t, int> keys) {
        io.keys = std::move(keys);
        io.keys[0] = 'p';
        // Esc after the last scripted key ends playback.
        io.keys[io.keys.rbegin()->first + 1] = 27;
        m->play(io, {});
    }

    std::unique_ptr<Movie> m = std::make_unique<Movie>();
    ScriptIo io;
};

TEST_F(PlaybackFindTest, MarkerKeysJumpBetweenMarkers) {
    // Markers are listed out of tick order, with a non-marker entry among them. The jumps still go
    // 120 then 300, so the keys follow tick order.
    m->stringTable1.entries = {markerEntry(300, "deploy"), markerEntry(120, "build"), std::string("title=x")};
    play({{1, ']'}, {2, ']'}, {3, ']'}, {4, '['}, {5, '['}});
    EXPECT_EQ(io.after(2, 7),
              (Seen{{120, ""}, {300, ""}, {300, "no next marker"}, {120, ""}, {120, "no previous marker"}}));
}

TEST_F(PlaybackFindTest, MarkerKeysWithoutMarkersSaySo) {
    play({{1, ']'}, {2, '['}});
    EXPECT_EQ(io.ticks[2], io.ticks[1]);
    EXPECT_EQ(io.said[2], "no markers");
    EXPECT_EQ(io.ticks[3], io.ticks[1]);
    EXPECT_EQ(io.said[3], "no markers");
}

TEST_F(PlaybackFindTest, FindGoesToTicksWhereTheTextAppearsWithoutWrapping) {
    io.answer = "MAKE";
    play({{1, '/'}, {2, 'n'}, {3, 'N'}});
    // The capital makes the search match case, and the screen only holds "make" in lower case.
    EXPECT_EQ(io.ticks[2], io.ticks[1]) << "a capital asks for case: not found";
    EXPECT_EQ(io.said[2], "not found: MAKE");

    io = ScriptIo();
    io.answer = "make";
    // From tick 0: "/" lands on 100, "n" on 300, and "n" again finds nothing later because the
    // search does not wrap. "N" returns to 100, and "N" again finds nothing earlier.
    play({{1, '/'}, {2, 'n'}, {3, 'n'}, {4, 'N'}, {5, 'N'}, {6, 'x'}});
    // Here "n" and "N" reuse the first answer instead of asking again.
    EXPECT_EQ(io.asked, 1);
    EXPECT_TRUE(io.paused[2]);
    EXPECT_EQ(io.after(2, 7),
              (Seen{{100, ""}, {300, ""}, {300, "not found: make"}, {100, ""}, {100, "not found: make"}}));
    // The match in reverse video until the next key, then as playback shows it.
    const Cell& m0 = io.screens[2].at(2, 2);
    EXPECT_EQ(m0.ch, 'm');
    // Reverse video swaps the light grey on black to black on light grey.
    EXPECT_EQ(m0.fg, 0);
    EXPECT_EQ(m0.bg, 7);
    // Column 6 is just past the match, which covers columns 2-5.
    EXPECT_EQ(io.screens[2].at(2, 6).bg, 0) << "only the match";
    EXPECT_EQ(io.screens[2].at(2, 1).bg, 0);
    // After the next key, the match cell is back in the frame's own colours.
    EXPECT_EQ(io.screens[7].at(2, 2), (Cell{'m', 7, 0, 0}));
}

TEST_F(PlaybackFindTest, CancelledFindLeavesPlaybackPausedWhereItWas) {
    play({{1, '/'}, {2, 'n'}});
    EXPECT_EQ(io.asked, 1);
    EXPECT_EQ(io.ticks[2], io.ticks[1]);
    EXPECT_TRUE(io.paused[2]);
    // After a cancelled find there is no text to search for, so "n" leaves the tick where it was.
    EXPECT_EQ(io.ticks[3], io.ticks[1]) << "n with nothing to find";
}

} // namespace
