// Frame store edits with the cues following, and every movie edit undone and
// redone over a random mix.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/cues.h"
#include "editor/frames.h"
#include "editor/movie_edits.h"
#include "tests/editor/same_movie.h"

namespace {

// A movie of `n` frames, frame i marked with 'A' + i at (0, 0), and cues
// showing frames 0, 1 and 2, no frame, and frame 1 again.
MovieData lettered(int n) {
    MovieData m;
    for (int i = 0; i < n; ++i) {
        Frame f = blankFrame();
        f.at(0, 0).ch = uint8_t('A' + i);
        m.frames.push_back(f);
    }
    m.frameCount = n;
    // The first field of each cue is the frame it shows, and -1 means no frame. lettered(3) gives
    // the marks "ABC" and the cue marks "ABC-B".
    m.cues = {{0, 0, 9}, {1, 10, 19}, {2, 20, 29, 7, 8, 9, 6}, {-1, 30, 39}, {1, 40, 49}};
    m.stringTable1.entries = {"title=x", std::nullopt};
    return m;
}

std::string marks(const MovieData& m) {
    std::string s;
    for (const Frame& f : m.frames) s += char(f.at(0, 0).ch);
    return s;
}

// Each cue's frame, shown as the mark of the frame it shows ('-' for none).
std::string cueMarks(const MovieData& m) {
    std::string s;
    // A negative frame shows as '-'; any other frame index is read directly from frames.
    for (const Cue& c : m.cues) s += c.frame < 0 ? '-' : char(m.frames[size_t(c.frame)].at(0, 0).ch);
    return s;
}

TEST(FramesTest, CuesFollowTheirFramesThroughEveryEdit) {
    struct Case {
        const char* name;
        std::function<void(MovieData&)> edit;
        std::string frames, cues;
    } cases[] = {
        {"insert first", [](MovieData& m) { insertFrame(m, 0, blankFrame()); }, " ABC", "ABC-B"},
        {"insert after the current", [](MovieData& m) { insertFrame(m, 1, m.frames[1]); }, "ABBC", "ABC-B"},
        {"insert at the end", [](MovieData& m) { insertFrame(m, 3, blankFrame()); }, "ABC ", "ABC-B"},
        {"delete the middle", [](MovieData& m) { removeFrame(m, 1); }, "AC", "AC-"},
        {"delete the last", [](MovieData& m) { removeFrame(m, 2); }, "AB", "AB-B"},
        {"move later", [](MovieData& m) { swapFrames(m, 0); }, "BAC", "ABC-B"},
        {"move earlier", [](MovieData& m) { swapFrames(m, 1); }, "ACB", "ABC-B"},
    };
    for (const Case& c : cases) {
        MovieData m = lettered(3);
        c.edit(m);
        EXPECT_EQ(marks(m), c.frames) << c.name;
        EXPECT_EQ(cueMarks(m), c.cues) << c.name;
        // frameCount must be kept equal to the number of frames held after every edit.
        EXPECT_EQ(m.frameCount, int32_t(m.frames.size())) << c.name;
    }
}

TEST(FramesTest, DeletingAFrameTakesItsCuesAndUndoPutsThemBackInPlace) {
    MovieData m = lettered(3);
    EXPECT_EQ(cuesShowing(m, 1), 2u);
    MovieData before = m;
    RemovedFrame removed = removeFrame(m, 1);
    ASSERT_EQ(removed.cues.size(), 2u);
    // Each removed cue is kept with its original index, 1 and 4 here, so restoreFrame can put it
    // back in the same place.
    EXPECT_EQ(removed.cues[0].first, 1u);
    EXPECT_EQ(removed.cues[1].first, 4u);
    restoreFrame(m, removed);
    EXPECT_TRUE(sameMovie(m, before));
}

TEST(FramesTest, TheStoreRefusesAThousandAndFirstFrame) {
    MovieData m = lettered(1);
    m.frames.resize(MAX_FRAMES - 1);
    m.frameCount = MAX_FRAMES - 1;
    // At MAX_FRAMES - 1 frames there is no refusal. One insert later the message gives 1000 as the
    // most a movie can hold.
    EXPECT_EQ(frameInsertRefusal(m), "");
    insertFrame(m, 0, blankFrame());
    EXPECT_EQ(frameInsertRefusal(m), "the movie already has 1000 frames, the most it can hold");
}

// Any sequence of edits, undone in reverse order, gives back the movie; redone
// in order, gives the edited one.
TEST(FramesTest, RandomEditsUndoAndRedoExactly) {
    std::mt19937 random(26);
    for (int round = 0; round < 20; ++round) {
        MovieData m = lettered(4);
        const MovieData original = m;
        std::vector<std::unique_ptr<MovieEdit>> done;
        for (int step = 0; step < 40; ++step) {
            size_t frames = m.frames.size(), cues = m.cues.size();
            size_t f = random() % frames;
            std::unique_ptr<MovieEdit> e;
            switch (random() % 8) {
            case 0:
                // Each edit is built only when it is valid for the current movie; otherwise the
                // step is skipped. A frame insertion places a copy of frame f right after it.
                if (frameInsertRefusal(m).empty()) e = std::make_unique<FrameInserted>(f + 1, m.frames[f]);
                break;
            case 1:
                if (frames > 1) e = std::make_unique<FrameRemoved>(f);
                break;
            case 2:
                if (f + 1 < frames) e = std::make_unique<FramesSwapped>(f);
                break;
            case 3:
                if (cues) {
                    size_t i = random() % cues;
                    // shiftedCue may refuse a shift, and then no edit is made.
                    if (auto moved = shiftedCue(m.cues[i], int(random() % 21) - 10))
                        e = std::make_unique<CueChanged>(i, m.cues[i], *moved);
                }
                break;
            case 4:
                if (auto cue = newCueFor(m, int16_t(f)))
                    e = std::make_unique<CueAddedOrRemoved>(random() % (cues + 1), *cue, true);
                break;
            case 5:
                if (cues) {
                    size_t i = random() % cues;
                    e = std::make_unique<CueAddedOrRemoved>(i, m.cues[i], false);
                }
                break;
            case 6:
                if (cues > 1) e = std::make_unique<CuesSwapped>(random() % (cues - 1));
                break;
            case 7:
                if (random() % 2) {
                    e = std::make_unique<CuesReplaced>(*flipbookCues(frames, 1 + random() % 50));
                } else {
                    // applyValues turns the edited values, including a width from 0 to 80, into a
                    // width, a height and a string table for ValuesChanged.
                    MovieValues v = valuesOf(m);
                    v.title += char('a' + random() % 26);
                    v.width = std::to_string(random() % 81);
                    StringTable t = m.stringTable1;
                    uint32_t w = 0, h = 0;
                    std::string why;
                    ASSERT_TRUE(applyValues(v, w, h, t, why)) << why;
                    e = std::make_unique<ValuesChanged>(w, h, t);
                }
                break;
            }
            if (!e) continue;
            e->apply(m);
            done.push_back(std::move(e));
        }
        const MovieData edited = m;
        // Edits are reverted newest first, since each one was applied to the state the previous
        // edits left.
        for (auto it = done.rbegin(); it != done.rend(); ++it) (*it)->revert(m);
        ASSERT_TRUE(sameMovie(m, original)) << "round " << round;
        for (auto& e : done) e->apply(m);
        ASSERT_TRUE(sameMovie(m, edited)) << "round " << round;
    }
}

} // namespace
