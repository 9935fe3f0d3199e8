// The frame and timeline keys through the controller: each edit one undo
// step, the questions, the limits, the panel's keys and the preview.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "editor/controller.h"
#include "editor/files.h"
#include "editor/frames.h"
#include "editor/timeline_panel.h"
#include "movie/cut.h"
#include "tests/editor/same_movie.h"
#include "tests/support/movie_files.h"

namespace {

// Code points below 128 also go in the third field as an int; any other code point puts -1 there.
Key ch(char32_t c, uint8_t mods = 0) {
    return {KeyCode::Char, c, c < 128 ? int(c) : -1, mods, {}, {}, false};
}
// Builds a character key with only Alt held. Alt+letter is how these tests reach the frame
// commands: n, d, x, f, o, j and i.
Key alt(char c) { return ch(char32_t(c), MOD_ALT); }
// Builds a non-character key: the character is 0 and the third field is -1, whatever the key.
Key code(KeyCode c, uint8_t mods = 0) { return {c, 0, -1, mods, {}, {}, false}; }

// doc is declared before controller on purpose: members are built in declaration order, and the
// controller is built from doc, so doc must already exist.
struct Editor {
    Document doc{Document::blankMovie()};
    Controller controller{doc};
    // Returns the controller's Request so a test can check its kind, such as Preview or Leave.
    Request press(const Key& key) { return controller.handle(key); }
    // Writes `glyph` at the frame's top left.
    void mark(char glyph) {
        // Moves the cursor itself, not with arrow keys, so the glyph lands at 0,0 wherever earlier
        // edits left the cursor.
        doc.col = doc.row = 0;
        doc.write(uint8_t(glyph));
    }
    // Each character goes in as a plain key with no modifiers, as typing into a form or question
    // would.
    void type(const std::string& keys) {
        for (char c : keys) press(ch(char32_t(c)));
    }
};

// Alt+N after marking A gives frame 2, which is marked B. Alt+D then copies frame 2 as frame 3, so
// the movie holds A, B, B.
TEST(TimelineKeysTest, AThreeFrameFlipbookFromANewMovie) {
    Editor e;
    e.mark('A');
    e.press(alt('n'));
    e.mark('B');
    e.press(alt('d'));
    EXPECT_EQ(e.controller.message(), "frame 3 of 3");
    EXPECT_EQ(e.doc.current().at(0, 0).ch, 'B') << "a duplicate of frame 2";
    e.press(alt('f'));
    EXPECT_TRUE(e.controller.timelineFocus) << "the question takes the keys";
    // Two Backspaces clear the form's first field before 25 is typed into it.
    e.press(code(KeyCode::Backspace));
    e.press(code(KeyCode::Backspace));
    e.type("25");
    e.press(code(KeyCode::Enter));
    EXPECT_FALSE(e.controller.timelineFocus);
    // At 25 ticks a frame, frame k runs from tick 25k to 25k+24. For example, frame 2 runs from 50
    // to 74.
    EXPECT_EQ(e.doc.movie.cues, (std::vector<Cue>{{0, 0, 24}, {1, 25, 49}, {2, 50, 74}}));

    // Again, over existing cues: asked first, and "n" keeps them.
    e.press(alt('f'));
    // Here Enter accepts the form as it opens. Because cues exist, the flipbook is not applied
    // yet: a y/n question naming the cue count comes first.
    e.press(code(KeyCode::Enter));
    EXPECT_EQ(e.controller.timeline.question, "Replace the 3 cues with the flipbook? (y/n)");
    e.press(ch('n'));
    EXPECT_EQ(e.doc.movie.cues.size(), 3u);
    EXPECT_EQ(e.doc.movie.cues[0].end, 24);
    e.press(alt('f'));
    e.press(code(KeyCode::Enter));
    e.press(ch('y'));
    // Accepting the form untouched gives 10 ticks a frame (ticks 0 to 9), not the 25 typed the
    // first time.
    EXPECT_EQ(e.doc.movie.cues[0].end, 9);
    ASSERT_TRUE(e.doc.undo());
    EXPECT_EQ(e.doc.movie.cues[0].end, 24) << "the flipbook is one undo step";
}

TEST(TimelineKeysTest, DeletingAFrameAsksWithTheCueCountAndRefusesTheOnlyFrame) {
    Editor e;
    // With one frame, Alt+X is refused at once: no question is asked and the keys stay on the
    // canvas.
    e.press(alt('x'));
    EXPECT_EQ(e.controller.message(), "the only frame cannot be deleted");
    EXPECT_FALSE(e.controller.timelineFocus);
    e.press(alt('n'));
    // These cues are set directly, not by an edit, so undo can only come back to this list, never
    // go past it. Two of the three cues draw frame index 1.
    e.doc.movie.cues = {{1, 0, 9}, {0, 10, 19}, {1, 20, 29}};
    e.press(alt('x'));
    EXPECT_EQ(e.controller.timeline.question, "Delete frame 2 and the 2 cues showing it? (y/n)");
    // Escape answers the question like "n": nothing is deleted.
    e.press(code(KeyCode::Escape));
    EXPECT_EQ(e.doc.frameCount(), 2);
    e.press(alt('x'));
    e.press(ch('y'));
    EXPECT_EQ(e.doc.frameCount(), 1);
    // The cue for frame index 0 keeps its index because that frame comes before the deleted one.
    // Both cues that drew index 1 are gone.
    EXPECT_EQ(e.doc.movie.cues, (std::vector<Cue>{{0, 10, 19}}));
    EXPECT_EQ(e.doc.frame, 0);
    ASSERT_TRUE(e.doc.undo());
    EXPECT_EQ(e.doc.movie.cues, (std::vector<Cue>{{1, 0, 9}, {0, 10, 19}, {1, 20, 29}}));
    // Undo brings back the current frame as well as the cues.
    EXPECT_EQ(e.doc.frame, 1);
}

TEST(TimelineKeysTest, TheThousandthFrameIsTheLast) {
    MovieData m = Document::blankMovie();
    // The frame list and frameCount are filled together, so the movie starts one frame short of
    // MAX_FRAMES.
    m.frames.resize(MAX_FRAMES - 1, m.frames[0]);
    m.frameCount = MAX_FRAMES - 1;
    Document doc(std::move(m));
    Controller c(doc);
    c.handle(alt('n'));
    EXPECT_EQ(doc.frameCount(), MAX_FRAMES);
    // Alt+D at the limit leaves the count unchanged and reports the limit.
    c.handle(alt('d'));
    EXPECT_EQ(doc.frameCount(), MAX_FRAMES);
    EXPECT_EQ(c.message(), "the movie already has 1000 frames, the most it can hold");
}

TEST(TimelineKeysTest, FramesMoveAndPageWithinTheStore) {
    Editor e;
    e.mark('A');
    e.press(alt('n'));
    e.mark('B');
    // Set directly: one cue that draws frame index 1, which holds B.
    e.doc.movie.cues = {{1, 0, 9}};
    // Alt+Left moves frame B from index 1 to index 0. The current frame moves with it, and so does
    // the cue that draws it.
    e.press(code(KeyCode::Left, MOD_ALT));
    EXPECT_EQ(e.doc.frame, 0);
    EXPECT_EQ(e.doc.current().at(0, 0).ch, 'B');
    EXPECT_EQ(e.doc.movie.cues[0].frame, 0) << "the cue follows";
    e.press(code(KeyCode::Left, MOD_ALT));
    EXPECT_EQ(e.controller.message(), "the frame is already first");
    // Two PageDowns from frame index 0 stop at index 1, the last frame: paging does not run past
    // the end.
    e.press(code(KeyCode::PageDown));
    e.press(code(KeyCode::PageDown));
    EXPECT_EQ(e.doc.frame, 1);
    EXPECT_EQ(e.controller.message(), "frame 2 of 2");
    e.press(code(KeyCode::PageUp));
    EXPECT_EQ(e.doc.frame, 0);
}

TEST(TimelineKeysTest, ThePanelEditsCuesAndPreviewsFromThePlayhead) {
    Editor e;
    // Tab moves the keys from the canvas to the timeline panel.
    e.press(code(KeyCode::Tab));
    EXPECT_TRUE(e.controller.timelineFocus);
    e.press(ch('a'));
    e.press(ch('a'));
    // Each added cue lasts 100 ticks and starts at the tick after the last end.
    EXPECT_EQ(e.doc.movie.cues, (std::vector<Cue>{{0, 0, 99}, {0, 100, 199}}));
    // After the second add, cue 2 (index 1) is selected. Together, "]" and Alt+">" take it from
    // 100..199 to 110..210. "b" then sets skip blanks, and "u" moves it to the top of the list,
    // with the selection following.
    e.press(ch(']'));
    e.press(ch('>', MOD_ALT));
    e.press(ch('b'));
    e.press(ch('u'));
    EXPECT_EQ(e.doc.movie.cues, (std::vector<Cue>{{0, 110, 210, -1, -1, -1, CUE_SKIP_BLANKS}, {0, 0, 99}}));
    EXPECT_EQ(e.controller.timeline.panel.selected, 0u);
    // The form: the end typed over.
    e.press(code(KeyCode::Enter));
    e.press(code(KeyCode::Tab));
    e.press(code(KeyCode::Tab));
    for (int i = 0; i < 3; ++i) e.press(code(KeyCode::Backspace));
    e.type("300");
    e.press(code(KeyCode::Enter));
    EXPECT_EQ(e.doc.movie.cues[0].end, 300);
    EXPECT_FALSE(e.controller.timeline.panel.form);
    // Each was one step.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(e.doc.undo());
    EXPECT_EQ(e.doc.movie.cues, (std::vector<Cue>{{0, 0, 99}, {0, 100, 199}}));

    e.press(code(KeyCode::PageDown));
    // PageDown moves the playhead 100 ticks and Shift+Right moves it 10 more, so it goes 0, 100,
    // 110. At 110 the list's second cue, which draws frame index 0, is the one shown.
    e.press(code(KeyCode::Right, MOD_SHIFT));
    EXPECT_EQ(e.controller.timeline.panel.playhead, 110);
    EXPECT_EQ(e.controller.message(), "cue 2 draws frame 1 here");
    EXPECT_EQ(e.press(ch('p')).kind, Request::Kind::Preview);
    // The preview itself runs outside the controller. It hands back the tick where it stopped, and
    // the playhead goes there.
    returnFromPreview(e.controller.timeline, e.doc, 150);
    EXPECT_EQ(e.controller.timeline.panel.playhead, 150);
    e.press(code(KeyCode::Escape));
    EXPECT_FALSE(e.controller.timelineFocus);
    // On the canvas the panel's letters write their glyphs.
    e.press(ch('a'));
    EXPECT_EQ(e.doc.current().at(0, 0).ch, 'a');
    EXPECT_EQ(e.doc.movie.cues.size(), 2u);

    // Ctrl chords act as on the canvas; leaving with changes asks there.
    e.press(code(KeyCode::Tab));
    // The first Ctrl+Z undoes the glyph written on the canvas; the second undoes the second cue's
    // add.
    e.press(ch('z', MOD_CTRL));
    e.press(ch('z', MOD_CTRL));
    EXPECT_EQ(e.doc.movie.cues.size(), 1u) << "Ctrl+Z undid the glyph, then the second cue";
    e.press(ch('a', MOD_CTRL));
    EXPECT_TRUE(e.controller.timelineFocus) << "a chord the canvas does not know";
    // Ctrl+Q with unsaved edits ends panel focus and opens the editor's question. Answering "n"
    // asks the caller to leave.
    e.press(ch('q', MOD_CTRL));
    EXPECT_EQ(e.controller.mode(), EditorMode::Question);
    EXPECT_FALSE(e.controller.timelineFocus);
    EXPECT_EQ(e.press(ch('n')).kind, Request::Kind::Leave);
}

TEST(TimelineKeysTest, ARangeMarkedAtThePlayheadIsCutAsCmvtoolCutsItInOneStep) {
    Editor e;
    e.mark('A');
    e.press(alt('n'));
    e.mark('B');
    e.press(alt('n'));
    e.mark('C');
    // Cue k draws frame k for ticks 100k to 100k+99. The two markers fall inside the second and
    // third cues.
    e.doc.movie.cues = {{0, 0, 99}, {1, 100, 199}, {2, 200, 299}};
    e.doc.movie.stringTable1.entries = {"marker=150 b", "marker=250 c"};
    const MovieData before = e.doc.movie;
    e.press(code(KeyCode::Tab));
    // Refused until the range is whole, and ends after it starts.
    e.press(ch('c'));
    EXPECT_EQ(e.controller.message(), "no range: s marks its start and e its end at the playhead");
    e.press(ch('e'));
    EXPECT_EQ(e.controller.message(), "s marks the range's start first");
    e.press(code(KeyCode::PageDown));
    e.press(ch('s'));
    EXPECT_EQ(e.controller.message(), "range from tick 100: e marks its end");
    e.press(ch('e'));
    EXPECT_EQ(e.controller.message(), "the range's end must come after its start, tick 100");
    e.press(code(KeyCode::PageDown));
    // PageDown and Shift+Right take the playhead from 100 to 210. That gives a range of 110 ticks,
    // shown as 1.10 s.
    e.press(code(KeyCode::Right, MOD_SHIFT));
    e.press(ch('e'));
    EXPECT_EQ(e.controller.message(), "range ticks 100 to 210 (1.10 s): c cuts it");

    // The range on the ruler: 301 ticks over 33 columns, 10 ticks a column.
    Canvas canvas;
    canvas.reset(34, 80);
    drawTimelinePanel(e.doc.movie, e.controller.timeline.panel, canvas, panelPlace(34));
    // The ruler begins at canvas column 47 on row 27, the panel's second row. Tick 100 at 10 ticks
    // a column falls at column 47 + 10 = 57.
    EXPECT_NE(canvas.at(27, 56).bg, canvas.at(27, 57).bg) << "the range starts at column 10";
    EXPECT_EQ(canvas.at(27, 57).bg, canvas.at(27, 67).bg);
    EXPECT_NE(canvas.at(27, 67).bg, canvas.at(27, 69).bg) << "and ends at column 20";

    // The cut must equal planCut and applyCut run on the movie as it was before.
    e.press(ch('c'));
    EXPECT_EQ(e.controller.message(), "cut ticks 100 to 210 (1.10 s)");
    MovieData expected = before;
    CutPlan plan;
    std::string why;
    ASSERT_TRUE(planCut(before, 100, 210, false, plan, why)) << why;
    applyCut(expected, plan);
    EXPECT_TRUE(sameMovie(e.doc.movie, expected));
    // Frame B's only cue, 100..199, lies wholly inside the cut, so the frame goes.
    EXPECT_EQ(e.doc.movie.frames.size(), 2u) << "frame B is shown no more";
    EXPECT_EQ(e.controller.timeline.panel.playhead, 100);
    EXPECT_FALSE(e.controller.timeline.panel.rangeStart);
    // One undo gives back the whole cut: the frames, the cues and the string table. Redo reapplies
    // it.
    ASSERT_TRUE(e.doc.undo());
    EXPECT_TRUE(sameMovie(e.doc.movie, before));
    ASSERT_TRUE(e.doc.redo());
    EXPECT_TRUE(sameMovie(e.doc.movie, expected));
}

TEST(TimelineKeysTest, TheCanvasShowsThePlayheadOrTheOnionSkin) {
    Editor e;
    e.mark('A');
    e.press(alt('n'));
    // Alt+O on the blank frame 2 shows frame 1's A in the picture canvasFrame returns.
    e.press(alt('o'));
    EXPECT_EQ(e.controller.message(), "onion skin on");
    Frame shown = canvasFrame(e.controller.timeline, e.doc);
    EXPECT_EQ(shown.at(0, 0), (Cell{'A', 0, 0, 1}));
    e.press(alt('o'));
    EXPECT_EQ(canvasFrame(e.controller.timeline, e.doc).at(0, 0).ch, ' ');
    // The onion skin only changes the picture; the frame's own cell stays blank.
    EXPECT_EQ(e.doc.movie.frames[1].at(0, 0).ch, ' ') << "never saved";

    e.press(code(KeyCode::Tab));
    // The canvas shows the frame at the playhead, which here is frame 2.
    e.press(ch('a')); // frame 2, ticks 0-99
    EXPECT_EQ(canvasFrame(e.controller.timeline, e.doc).at(0, 0).ch, ' ');
    e.press(ch('d', MOD_ALT)); // a duplicate of frame 2 is frame 3
    e.press(code(KeyCode::Up));
    e.press(code(KeyCode::Enter));
    // The frame field is set directly, not typed, before the form is accepted.
    e.controller.timeline.panel.form->fields[0].text = "1";
    e.press(code(KeyCode::Enter));
    EXPECT_EQ(canvasFrame(e.controller.timeline, e.doc).at(0, 0).ch, 'A') << "the edited cue shows at once";
    // Alt+J sets the current frame to index 0, the frame the edited cue now draws at the playhead.
    e.press(alt('j'));
    EXPECT_EQ(e.doc.frame, 0);
}

TEST(TimelineKeysTest, TheMoviesValuesAreCheckedAndOneStep) {
    Editor e;
    e.doc.movie.stringTable1.entries = {"group=g"};
    e.press(alt('i'));
    // The width field's last digit is erased and 4 typed after the one left. The resulting number
    // is above 80, so the form refuses it and stays open.
    e.press(code(KeyCode::Backspace));
    e.type("4");
    e.press(code(KeyCode::Enter));
    EXPECT_EQ(e.controller.timeline.form.error, "width must be a number from 0 to 80");
    EXPECT_TRUE(e.controller.timelineFocus) << "the form stays open";
    e.press(code(KeyCode::Backspace));
    e.press(code(KeyCode::Tab));
    e.press(code(KeyCode::Backspace));
    e.press(code(KeyCode::Backspace));
    e.type("10");
    e.press(code(KeyCode::Tab));
    // Typing into the title field adds a "title=Moon" entry after the existing group entry.
    e.type("Moon");
    e.press(code(KeyCode::Enter));
    EXPECT_FALSE(e.controller.timelineFocus);
    EXPECT_EQ(e.doc.movie.width, 8u);
    EXPECT_EQ(e.doc.movie.height, 10u);
    EXPECT_EQ(e.doc.movie.stringTable1.entries,
              (std::vector<std::optional<std::string>>{"group=g", "title=Moon"}));
    // One undo restores the width, the height and the string table together.
    ASSERT_TRUE(e.doc.undo());
    EXPECT_EQ(e.doc.movie.width, 80u);
    EXPECT_EQ(e.doc.movie.height, 25u);
    EXPECT_EQ(e.doc.movie.stringTable1.entries, (std::vector<std::optional<std::string>>{"group=g"}));
}

// What the frame and timeline keys made is what a save writes and an open
// reads back: frames in order, cues in list order with their aux values and
// flags, the header and both string tables.
TEST(TimelineKeysTest, ASavedMovieReadsBackTheSame) {
    MovieData m = sampleMovie(3, 80, 25, 4);
    // A fourth cue, with aux values and flags 0x8001, is added to draw frame index 2.
    m.cues.push_back({2, 7, 9, 11, 12, 13, 0x8001});
    Document doc(std::move(m));
    Controller c(doc);
    // The panel adds a cue and moves it up the list, so the cue added above is next and Down
    // selects it. "b" clears bit 1 of its flags and keeps 0x8000. The frame keys change the frame
    // it draws from index 2 to index 4. The Tab after "b" takes the keys back to the canvas, and
    // Alt+I's form then takes "Z" and Enter.
    for (const Key& k :
         {alt('n'), alt('d'), code(KeyCode::Right, MOD_ALT), code(KeyCode::Tab), ch('a'), ch(']'), ch('u'),
          code(KeyCode::Down), ch('b'), code(KeyCode::Tab), alt('i'), ch('Z'), code(KeyCode::Enter)})
        c.handle(k);
    ASSERT_FALSE(c.timelineFocus);
    TempDir dir;
    std::string why;
    ASSERT_TRUE(saveMovie(doc.movie, dir.path("saved.cmv"), why)) << why;
    EditorOpen opened;
    ASSERT_TRUE(openForEditing(dir.path("saved.cmv"), {}, opened, why)) << why;
    EXPECT_TRUE(sameMovie(opened.movie, doc.movie));
    // The second string table is compared on its own as well.
    EXPECT_EQ(opened.movie.stringTable2, doc.movie.stringTable2);
    ASSERT_EQ(opened.movie.cues.size(), 4u);
    EXPECT_EQ(opened.movie.cues[3], (Cue{4, 7, 9, 11, 12, 13, 0x8000}))
        << "following its frame, aux values kept";
}

// Frame, cue and cell edits in a random mix, undone one by one, give back
// the movie as it was.
TEST(TimelineKeysTest, UndoOfARandomMixGivesBackTheMovie) {
    // A fixed seed, so every run presses the same keys.
    std::mt19937 random(25);
    for (int round = 0; round < 10; ++round) {
        Editor e;
        // Set before the snapshot, so every undo target lies at or after this list.
        e.doc.movie.cues = {{0, 0, 50}};
        const MovieData original = e.doc.movie;
        const std::vector<Key> keys = {alt('n'),
                                             alt('d'),
                                             alt('x'),
                                             ch('y'),
                                             code(KeyCode::Left, MOD_ALT),
                                             code(KeyCode::Right, MOD_ALT),
                                             code(KeyCode::PageUp),
                                             code(KeyCode::Tab),
                                             ch('a'),
                                             ch('<'),
                                             ch('>'),
                                             ch('['),
                                             ch(']'),
                                             ch('u'),
                                             ch('d'),
                                             ch('b'),
                                             code(KeyCode::Delete),
                                             code(KeyCode::Up),
                                             code(KeyCode::Down),
                                             ch('z'),
                                             ch('q'),
                                             code(KeyCode::Right, MOD_SHIFT),
                                             ch('s'),
                                             ch('e'),
                                             ch('c')};
        for (int i = 0; i < 200; ++i) {
            e.press(keys[random() % keys.size()]);
            // About one key in four is followed by a letter written straight into the document,
            // mixing cell edits with the keys.
            if (random() % 4 == 0) e.doc.write(uint8_t('a' + random() % 26));
        }
        // A last Escape closes any form, question or panel focus the random keys left open, before
        // undo runs until it reports nothing left.
        e.press(code(KeyCode::Escape));
        while (e.doc.undo()) {
        }
        ASSERT_TRUE(sameMovie(e.doc.movie, original)) << "round " << round;
    }
}

} // namespace
