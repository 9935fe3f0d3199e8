// The panel's keys as edits, its form, and what it draws.
#include <gtest/gtest.h>

#include <string>

#include "editor/form.h"
#include "editor/frames.h"
#include "editor/timeline_panel.h"
#include "movie/timeline.h"

namespace {

// Three blank frames, each drawn by one 100-tick cue, back to back. Only the middle cue skips
// blanks.
MovieData threeCues() {
    MovieData m;
    m.frames = {blankFrame(), blankFrame(), blankFrame()};
    m.frameCount = 3;
    m.cues = {{0, 0, 99}, {1, 100, 199, -1, -1, -1, CUE_SKIP_BLANKS}, {2, 200, 299}};
    return m;
}

// A negative `to` reads to the row's last column.
std::string rowText(const Canvas& c, int row, int from = 0, int to = -1) {
    std::string s;
    for (int col = from; col < (to < 0 ? c.cols : to); ++col) s += char(c.at(row, col).ch);
    return s;
}

TEST(TimelinePanelTest, KeysMakeEditsAndTheSelectionFollows) {
    // One key from a given selection: the step, the cue list the edit makes, the selection after
    // it and the message.
    struct Case {
        const char* name;
        size_t selected;
        PanelKey key;
        int64_t step;
        std::vector<Cue> cues;
        size_t selectedAfter;
        const char* message;
    } cases[] = {
        {"add",
         0,
         PanelKey::Add,
         1,
         {{0, 0, 99}, {1, 100, 199, -1, -1, -1, 1}, {2, 200, 299}, {1, 300, 399}},
         3,
         "cue 4 added"},
        {"remove the last",
         2,
         PanelKey::Remove,
         1,
         {{0, 0, 99}, {1, 100, 199, -1, -1, -1, 1}},
         1,
         "cue 3 removed"},
        {"later by 10",
         0,
         PanelKey::Later,
         10,
         {{0, 10, 109}, {1, 100, 199, -1, -1, -1, 1}, {2, 200, 299}},
         0,
         ""},
        {"earlier at 0",
         0,
         PanelKey::Earlier,
         1,
         {{0, 0, 99}, {1, 100, 199, -1, -1, -1, 1}, {2, 200, 299}},
         0,
         "the cue can move no further that way"},
        {"end earlier",
         2,
         PanelKey::EndEarlier,
         1,
         {{0, 0, 99}, {1, 100, 199, -1, -1, -1, 1}, {2, 200, 298}},
         2,
         ""},
        {"down the list",
         0,
         PanelKey::ListDown,
         1,
         {{1, 100, 199, -1, -1, -1, 1}, {0, 0, 99}, {2, 200, 299}},
         1,
         ""},
        {"up from the top",
         0,
         PanelKey::ListUp,
         1,
         {{0, 0, 99}, {1, 100, 199, -1, -1, -1, 1}, {2, 200, 299}},
         0,
         "the cue is first: drawn under all others"},
        {"blanks", 1, PanelKey::ToggleBlanks, 1, {{0, 0, 99}, {1, 100, 199}, {2, 200, 299}}, 1, ""},
    };
    // Each case starts from a fresh movie and a fresh panel, so the cases do not depend on each
    // other.
    for (const Case& c : cases) {
        MovieData m = threeCues();
        TimelinePanel panel;
        panel.selected = c.selected;
        // panelAct does not change the cue list itself. A cue change comes back as an edit that
        // the caller applies, which is why the check applies it here.
        PanelOutcome out = panelAct(panel, m, c.key, c.step, 1);
        if (out.edit) out.edit->apply(m);
        EXPECT_EQ(m.cues, c.cues) << c.name;
        EXPECT_EQ(panel.selected, c.selectedAfter) << c.name;
        EXPECT_EQ(out.message, c.message) << c.name;
    }
}

TEST(TimelinePanelTest, ThePlayheadStaysOnTheTimeline) {
    MovieData m = threeCues();
    TimelinePanel panel;
    // Moving back from tick 0 stays at 0.
    panelAct(panel, m, PanelKey::PlayheadBack, 10, 0);
    EXPECT_EQ(panel.playhead, 0);
    panelAct(panel, m, PanelKey::PlayheadForward, 100, 0);
    EXPECT_EQ(panel.playhead, 100);
    // The last cue ends at 299, so PlayheadLast goes to 300, and moving forward from there stays
    // at 300.
    panelAct(panel, m, PanelKey::PlayheadLast, 1, 0);
    EXPECT_EQ(panel.playhead, 300) << "the tick after the last end";
    panelAct(panel, m, PanelKey::PlayheadForward, 100, 0);
    EXPECT_EQ(panel.playhead, 300);
}

TEST(TimelinePanelTest, TheFormRefusesABadValueAndStaysOpen) {
    MovieData m = threeCues();
    TimelinePanel panel;
    panel.selected = 1;
    openCueForm(panel, m);
    ASSERT_TRUE(panel.form);
    Form& form = *panel.form;
    // Two steps from the first field reach the end field. Three erases clear "199".
    form.step(1);
    form.step(1); // the end
    form.erase();
    form.erase();
    form.erase(); // "end" is now empty
    form.type('5');
    // An end of 5 comes before the start of 100, so the form is refused and stays open with the
    // error.
    EXPECT_FALSE(acceptCueForm(panel, m));
    ASSERT_TRUE(panel.form);
    EXPECT_EQ(panel.form->error, "end must not come before start");
    panel.form->erase();
    for (char c : std::string("150")) panel.form->type(uint8_t(c));
    panel.form->step(1);
    // The step after the end field lands on the blanks check, and a space clears it. The accepted
    // cue therefore has flags 0.
    panel.form->type(' ');
    std::unique_ptr<MovieEdit> edit = acceptCueForm(panel, m);
    ASSERT_TRUE(edit);
    // Accepting closes the form and returns one edit, which changes the cue only when applied.
    EXPECT_FALSE(panel.form);
    edit->apply(m);
    EXPECT_EQ(m.cues[1], (Cue{1, 100, 150}));
}

TEST(FormTest, FieldsTakeOnlyWhatTheyHold) {
    Form form;
    form.fields = {{"frame", FormField::Kind::Number, "none", false, 4},
                   {"title", FormField::Kind::Text, "", false, 3},
                   {"b", FormField::Kind::Check, "", false, 1}};
    // A letter in a Number field is dropped, so "none" stays until a digit replaces the whole
    // word.
    form.type('x');
    EXPECT_EQ(form.fields[0].text, "none") << "a letter in a number";
    form.type('1');
    form.type('2');
    EXPECT_EQ(form.fields[0].text, "12") << "a digit types over a word";
    // From the first of three fields, two steps back wrap round to the second field, the title.
    form.step(-1);
    form.step(-1);
    // Byte 1 is not printable and is dropped. "d" is dropped because the field is already at its
    // length of 3.
    for (uint8_t b : {uint8_t('a'), uint8_t(1), uint8_t(0xB0), uint8_t('c'), uint8_t('d')}) form.type(b);
    EXPECT_EQ(form.fields[1].text, "a\xB0"
                                   "c")
        << "printable CP437 bytes, up to the length";
    form.step(1);
    form.type(' ');
    EXPECT_TRUE(form.fields[2].checked);
}

// A form's error is never cut while the row has room for it: after the
// fields on a wide terminal, over them at the right edge on a narrow one.
TEST(FormTest, AnErrorShowsWholeWhereverTheRowHasRoom) {
    Form form;
    form.title = "Flipbook:";
    form.fields = {{"ticks", FormField::Kind::Number, "0", false, 10},
                   {"from", FormField::Kind::Number, "1", false, 10},
                   {"to", FormField::Kind::Number, "3", false, 10}};
    form.error = "ticks must be from 1, and the flipbook must end by the largest tick";
    Canvas canvas;
    canvas.reset(1, 200);
    drawForm(form, canvas, 0);
    std::string row = rowText(canvas, 0);
    EXPECT_EQ(row.rfind("Flipbook: ticks 0", 0), 0u) << row;
    // On a 200-column row, the error begins 14 columns after "to 3" begins.
    EXPECT_EQ(row.find(form.error), row.find("to 3") + 14) << row;
    canvas.reset(1, 80);
    drawForm(form, canvas, 0);
    // On 80 columns, the error is drawn flush against the right edge.
    EXPECT_EQ(rowText(canvas, 0).substr(80 - form.error.size()), form.error);
    canvas.reset(1, 30);
    drawForm(form, canvas, 0);
    // On 30 columns, the first 27 bytes of the error are followed by "...".
    EXPECT_EQ(rowText(canvas, 0), "ticks must be from 1, and t...");
}

TEST(TimelinePanelTest, DrawsTheTableTheRulerBarsAndThePlayhead) {
    MovieData m = threeCues();
    // A cue with frame -1 shows as "none" in the table and as glyph 250 on the ruler.
    m.cues.push_back({-1, 0, 9});
    TimelinePanel panel;
    panel.playhead = 150;
    Canvas canvas;
    canvas.reset(34, 80);
    PanelPlace place = panelPlace(34);
    // On a 34-row canvas the panel takes the last 8 rows, starting at row 26. Row 26 is the
    // status, row 27 the table header and ruler, and the cue rows start at 28.
    ASSERT_EQ(place.top, 26);
    ASSERT_EQ(place.rows, 8);
    drawTimelinePanel(m, panel, canvas, place);
    // Ticks 0 to 300, the tick after the last end: counted as cmvtool info counts them.
    EXPECT_EQ(rowText(canvas, 26, 0, 39), "tick 150 (1.50 s) of 301 ticks (3.01 s)");
    EXPECT_EQ(ticksPlayed(m), 301);
    EXPECT_EQ(rowText(canvas, 27, 0, 46), "    # frame      start        end     length b");
    EXPECT_EQ(rowText(canvas, 28, 0, 46), "    1     1          0         99        100  ");
    EXPECT_EQ(rowText(canvas, 29, 0, 46), "    2     2        100        199        100 b");
    EXPECT_EQ(rowText(canvas, 31, 0, 46), "    4  none          0          9         10  ");
    EXPECT_EQ(canvas.at(28, 0).bg, 3) << "the selected row";
    // 301 ticks over 33 columns: 10 ticks a column.
    EXPECT_EQ(rulerScale(301, 33), 10);
    EXPECT_EQ(rowText(canvas, 27, 47, 51), "|0..");
    EXPECT_EQ(rowText(canvas, 27, 57, 60), "|10");
    // Cue 1 covers ticks 0 to 99, which at 10 ticks a column is the 10 columns 47 to 56.
    EXPECT_EQ(canvas.at(28, 47).ch, 219);
    EXPECT_EQ(canvas.at(28, 56).ch, 219);
    EXPECT_EQ(canvas.at(28, 57).ch, ' ');
    EXPECT_EQ(canvas.at(29, 57).ch, 177) << "blanks show through";
    EXPECT_EQ(canvas.at(31, 47).ch, 250) << "a cue without a frame";
    // Playhead 150 divided by 10 is 15, which is column 47 + 15 = 62. The playhead marks the ruler
    // there and colours the column down every cue row.
    EXPECT_EQ(canvas.at(27, 62).ch, 31) << "the playhead on the ruler";
    for (int row = 28; row < 34; ++row) EXPECT_EQ(canvas.at(row, 62).bg, 4) << row;
    EXPECT_EQ(canvas.at(25, 62), Canvas::BLANK) << "nothing above the panel";
}

TEST(TimelinePanelTest, TheTableScrollsToTheSelection) {
    MovieData m = threeCues();
    // Twenty more one-tick cues make 23. Selection 22 is the last of them.
    for (int i = 0; i < 20; ++i) m.cues.push_back({0, i, i});
    TimelinePanel panel;
    panel.selected = 22;
    Canvas canvas;
    canvas.reset(20, 80);
    PanelPlace place = panelPlace(20);
    EXPECT_TRUE(place.wholeTerminal());
    drawTimelinePanel(m, panel, canvas, place);
    // On a 20-row panel, the table scrolls so the selected cue 23 is on the last row and cue 6 is
    // on row 2.
    EXPECT_EQ(rowText(canvas, 19, 0, 5), "   23");
    EXPECT_EQ(canvas.at(19, 0).bg, 3);
    EXPECT_EQ(rowText(canvas, 2, 0, 5), "    6");
}

} // namespace
