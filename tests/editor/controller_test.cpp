// The controller, headless: keys and mouse reports in, the document's cells
// and the requests to the terminal side out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/controller.h"

namespace {

using K = KeyCode;

Key key(K code, uint8_t mods = 0) {
    Key k;
    k.code = code;
    k.mods = mods;
    return k;
}
Key ch(char32_t c, uint8_t mods = 0) {
    Key k = key(K::Char, mods);
    k.ch = c;
    k.glyph = mods ? -1 : (c < 0x80 ? int(c) : -1);
    return k;
}
Key mouse(int button, MouseAction action, int row, int col, uint8_t mods = 0) {
    Key k = key(K::Mouse, mods);
    k.mouse = {button, action, row, col};
    return k;
}

std::string rowText(const Document& d, int r, int n = 8) {
    std::string s;
    for (int c = 0; c < n; ++c) s += char(d.current().at(r, c).ch);
    return s;
}

struct Fixture {
    Document doc{Document::blankMovie()};
    std::set<std::string> files;
    Controller ctl{doc, [this](const std::string& n) { return files.count(n) > 0; }};
    Request press(std::initializer_list<Key> keys) {
        Request last;
        for (const Key& k : keys) last = ctl.handle(k);
        return last;
    }
};

TEST(ControllerTest, WritingKeys) {
    Fixture f;
    f.press({ch('H'), ch('i'), key(K::F1), ch('1', MOD_ALT), ch('0', MOD_ALT), ch('.', MOD_ALT), key(K::F1)});
    EXPECT_EQ(rowText(f.doc, 0, 6), "Hi\xb0\xb0\xfa\xda");
    // A character with no CP437 glyph is refused on the editor line.
    Key han = ch(0x6F22);
    f.press({han});
    EXPECT_EQ(f.ctl.message(), "no CP437 glyph for that character");
    EXPECT_EQ(f.doc.col, 6);
    f.press({key(K::Home), key(K::Insert), ch('>'), key(K::Enter), ch('x')});
    EXPECT_EQ(rowText(f.doc, 0, 7), ">Hi\xb0\xb0\xfa\xda");
    EXPECT_EQ(rowText(f.doc, 1, 1), "x");
    f.press({key(K::Backspace), key(K::Up), key(K::End), ch('E')});
    EXPECT_EQ(f.doc.current().at(0, 79).ch, 'E');
    EXPECT_EQ(rowText(f.doc, 1, 1), " ");
    // Undo and redo, one typed glyph a step.
    f.press({ch('z', MOD_CTRL), ch('z', MOD_CTRL)});
    EXPECT_EQ(rowText(f.doc, 1, 1), "x");
    f.press({ch('y', MOD_CTRL)});
    EXPECT_EQ(rowText(f.doc, 1, 1), " ");
}

TEST(ControllerTest, ColourKeysAndPickers) {
    Fixture f;
    f.press({key(K::Up, MOD_CTRL), key(K::Up, MOD_CTRL), key(K::Right, MOD_CTRL), key(K::Left, MOD_CTRL),
             key(K::Left, MOD_CTRL)});
    EXPECT_EQ(f.doc.fg, 9);
    EXPECT_EQ(f.doc.bg, 7);
    f.press({ch('a', MOD_ALT), key(K::Right), key(K::Down), key(K::Enter)});
    EXPECT_EQ(f.ctl.mode(), EditorMode::Canvas);
    EXPECT_EQ(f.doc.fg, 10);
    EXPECT_EQ(f.doc.bg, 0);
    // The glyph picker starts at the brush; Enter writes the glyph and keeps it.
    f.press({ch('g', MOD_ALT)});
    EXPECT_EQ(f.ctl.pickerChoice(), FULL_BLOCK);
    f.press({key(K::Down), key(K::Right), key(K::Enter)});
    EXPECT_EQ(f.doc.brush, FULL_BLOCK + 17);
    EXPECT_EQ(f.doc.current().at(0, 0), (Cell{FULL_BLOCK + 17, 2, 0, 1}));
    // Esc leaves a picker without a change.
    f.press({ch('g', MOD_ALT), key(K::Left), key(K::Escape)});
    EXPECT_EQ(f.doc.brush, FULL_BLOCK + 17);
    EXPECT_EQ(f.ctl.mode(), EditorMode::Canvas);
}

TEST(ControllerTest, BlockKeys) {
    Fixture f;
    f.press({ch('a'), ch('b'), ch('c'), key(K::Home)});
    // Shift+arrows select; x flips; Esc then cancels only the selection.
    f.press({key(K::Right, MOD_SHIFT), key(K::Right), ch('x')});
    EXPECT_EQ(rowText(f.doc, 0, 3), "cba");
    EXPECT_EQ(f.press({ch('b', MOD_ALT), key(K::Escape)}), Request{});
    EXPECT_FALSE(f.doc.selecting());
    // Copy floats the block: arrows move it, t makes it transparent, Enter stamps.
    f.press({key(K::Home), ch('b', MOD_ALT), key(K::Right), ch('c'), key(K::Down), key(K::Right), ch('t')});
    ASSERT_TRUE(f.doc.floating);
    EXPECT_TRUE(f.doc.floating->transparent);
    EXPECT_EQ(f.press({key(K::Escape)}), Request{}); // drops it; no leave
    EXPECT_FALSE(f.doc.floating);
    f.press({ch('v', MOD_ALT), key(K::Down), key(K::Enter)});
    EXPECT_EQ(rowText(f.doc, 2, 4), " cb ");
    // Alt+B, m moves; the erase and the stamp undo as one step.
    f.press({key(K::Home), key(K::Up), key(K::Up), ch('b', MOD_ALT), key(K::Right), key(K::Right), ch('m'),
             key(K::Down), key(K::Enter)});
    EXPECT_EQ(rowText(f.doc, 0, 3), "   ");
    EXPECT_EQ(rowText(f.doc, 1, 3), "cba");
    f.press({ch('z', MOD_CTRL)});
    EXPECT_EQ(rowText(f.doc, 0, 3), "cba");
    EXPECT_EQ(rowText(f.doc, 1, 3), "   ");
}

TEST(ControllerTest, ClipboardKeysCopyCutAndPaste) {
    Fixture f;
    f.press({ch('a'), ch('b'), ch('c'), key(K::Home), key(K::End, MOD_SHIFT)});
    ASSERT_TRUE(f.doc.selecting());
    EXPECT_EQ(f.doc.selection().right, SCREEN_COLS - 1); // Shift+End selects to the row's end
    // Ctrl+C copies without floating; Ctrl+V floats the copy at the cursor.
    f.press({key(K::Escape), key(K::Home), key(K::Right, MOD_SHIFT), key(K::Right, MOD_SHIFT),
             ch('c', MOD_CTRL)});
    EXPECT_FALSE(f.doc.selecting());
    EXPECT_FALSE(f.doc.floating);
    f.press({key(K::Down), key(K::Home), ch('v', MOD_CTRL), key(K::Enter)});
    EXPECT_EQ(rowText(f.doc, 1, 4), "abc ");
    // Ctrl+X cuts as one undo step, and the cut block pastes.
    f.press({key(K::Up), key(K::Home), key(K::Right, MOD_SHIFT), ch('x', MOD_CTRL)});
    EXPECT_EQ(rowText(f.doc, 0, 4), "  c ");
    f.press({key(K::Down), key(K::Down), key(K::Home), ch('v', MOD_CTRL), key(K::Enter)});
    EXPECT_EQ(rowText(f.doc, 2, 4), "ab  ");
    f.press({ch('z', MOD_CTRL), ch('z', MOD_CTRL)});
    EXPECT_EQ(rowText(f.doc, 0, 4), "abc ");
    EXPECT_EQ(rowText(f.doc, 2, 4), "    ");
}

TEST(ControllerTest, SelectionsExtendWithHomeEndAndPages) {
    struct Case {
        Key key;
        int top, left, bottom, right;
    };
    const Case cases[] = {
        {key(K::End), 5, 10, 5, SCREEN_COLS - 1},
        {key(K::Home), 5, 0, 5, 10},
        {key(K::PageDown), 5, 10, SCREEN_ROWS - 1, 10},
        {key(K::PageUp), 0, 10, 5, 10},
        {key(K::End, MOD_SHIFT), 5, 10, 5, SCREEN_COLS - 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.doc.row = 5;
        f.doc.col = 10;
        f.press({ch('b', MOD_ALT), c.key});
        Rect r = f.doc.selection();
        EXPECT_EQ((std::vector<int>{r.top, r.left, r.bottom, r.right}),
                  (std::vector<int>{c.top, c.left, c.bottom, c.right}))
            << int(c.key.code);
    }
}

TEST(ControllerTest, AMovedBlockThatEscDropsGoesBackWithNoUndoStep) {
    Fixture f;
    f.press({ch('m'), ch('v'), key(K::Home)});
    size_t steps = f.doc.history.undoSteps();
    f.press({key(K::Right, MOD_SHIFT), ch('m'), key(K::Down), key(K::Right), key(K::Escape)});
    EXPECT_FALSE(f.doc.floating);
    EXPECT_EQ(rowText(f.doc, 0, 3), "mv ");
    EXPECT_EQ(rowText(f.doc, 1, 3), "   ");
    EXPECT_EQ(f.doc.history.undoSteps(), steps);
    EXPECT_EQ(f.doc.row, 0);
    EXPECT_EQ(f.doc.col, 0);
    // A copied block that Esc drops leaves the frame as it was.
    f.press({key(K::Right, MOD_SHIFT), ch('c'), key(K::Down), key(K::Escape)});
    EXPECT_EQ(rowText(f.doc, 0, 3), "mv ");
    EXPECT_EQ(rowText(f.doc, 1, 3), "   ");
}

TEST(ControllerTest, HelpShowsTheModesKeysUntilTheNextKeyAndEscOnlyClosesIt) {
    Fixture f;
    const Key help = ch('?', MOD_ALT);
    f.press({help});
    EXPECT_TRUE(f.ctl.helpShown());
    EXPECT_EQ(f.ctl.keyMode(), EditorKeyMode::Canvas);
    EXPECT_EQ(f.press({key(K::Escape)}), Request{}); // closes the help, does not leave
    EXPECT_FALSE(f.ctl.helpShown());
    // Any other key closes it and acts; the mode follows the editor's state.
    f.press({help, ch('x')});
    EXPECT_FALSE(f.ctl.helpShown());
    EXPECT_EQ(rowText(f.doc, 0, 1), "x");
    f.press({key(K::Left), key(K::Right, MOD_SHIFT), help});
    EXPECT_EQ(f.ctl.keyMode(), EditorKeyMode::Block);
    f.press({key(K::Escape), ch('m'), help});
    EXPECT_EQ(f.ctl.keyMode(), EditorKeyMode::Floating);
    f.press({key(K::Escape), key(K::Escape), ch('g', MOD_ALT), help});
    EXPECT_EQ(f.ctl.keyMode(), EditorKeyMode::Picker);
    f.press({key(K::Escape), key(K::Escape), key(K::Tab), help});
    EXPECT_EQ(f.ctl.keyMode(), EditorKeyMode::Timeline);
    // F1 and Alt+digits still write glyphs, and "?" types itself.
    f.press({key(K::Escape), key(K::Tab), key(K::Home), key(K::F1), ch('?')});
    EXPECT_FALSE(f.ctl.helpShown());
    EXPECT_EQ(rowText(f.doc, 0, 2), "\xb0?");
}

TEST(ControllerTest, MouseStrokesNeverStick) {
    Fixture f;
    f.press({mouse(0, MouseAction::Press, 4, 9), mouse(0, MouseAction::Drag, 4, 12)});
    EXPECT_TRUE(f.doc.stroking());
    // A release outside the window ends the stroke.
    f.press({mouse(0, MouseAction::Release, -1, -1)});
    EXPECT_FALSE(f.doc.stroking());
    for (int c = 9; c <= 12; ++c) EXPECT_EQ(f.doc.current().at(4, c).ch, FULL_BLOCK) << c;
    // So do a key, and a report with no button held; a drag after them draws nothing.
    const Key enders[] = {key(K::Left), mouse(3, MouseAction::Move, 6, 0)};
    int row = 6;
    for (const Key& end : enders) {
        f.press({mouse(0, MouseAction::Press, row, 0), end, mouse(0, MouseAction::Drag, row, 5)});
        EXPECT_FALSE(f.doc.stroking());
        EXPECT_EQ(f.doc.current().at(row, 5).ch, ' ');
        ++row;
    }
    EXPECT_EQ(f.doc.history.undoSteps(), 3u);
    // Right click picks up colours; Shift+drag selects.
    f.doc.current().at(10, 10) = Cell{'x', 3, 5, 1};
    f.press({mouse(2, MouseAction::Press, 10, 10)});
    EXPECT_EQ(f.doc.fg, 11);
    EXPECT_EQ(f.doc.bg, 5);
    f.press({mouse(0, MouseAction::Press, 1, 1, MOD_SHIFT), mouse(0, MouseAction::Drag, 3, 4, MOD_SHIFT),
             mouse(0, MouseAction::Release, 3, 4, MOD_SHIFT)});
    EXPECT_EQ(f.doc.selection(), (Rect{1, 1, 3, 4}));
}

TEST(ControllerTest, HalfBlockSpacePaintsThePixelUnderTheCursor) {
    Fixture f;
    f.press({ch('h', MOD_ALT), key(K::Up, MOD_CTRL), key(K::Down), ch(' ')});
    EXPECT_EQ(f.doc.current().at(0, 0), (Cell{LOWER_HALF, 0, 0, 1}));
    f.press({ch('h', MOD_ALT)});
    EXPECT_FALSE(f.doc.halfBlock);
}

TEST(ControllerTest, SavingAndLeaving) {
    Fixture f;
    f.doc.path = "art.ans";
    f.doc.pathWritable = false;
    // Art is never written over: the first save asks for a name.
    EXPECT_EQ(f.press({ch('s', MOD_CTRL)}), (Request{Request::Kind::AskName, "art.cmv"}));
    EXPECT_EQ(f.ctl.named(std::nullopt), Request{});
    EXPECT_EQ(f.ctl.message(), "not saved");
    // Unchanged, Esc leaves at once.
    EXPECT_EQ(f.press({key(K::Escape)}), (Request{Request::Kind::Leave, ""}));

    f.press({ch('q')});
    EXPECT_EQ(f.press({ch('q', MOD_CTRL)}), Request{});
    EXPECT_EQ(f.ctl.mode(), EditorMode::Question);
    EXPECT_EQ(f.ctl.question(), "Save changes to art.ans? (y/n, Esc stays)");
    EXPECT_EQ(f.press({ch('x')}), Request{}); // other keys wait for an answer
    EXPECT_EQ(f.press({key(K::Escape)}), Request{});
    EXPECT_EQ(f.ctl.mode(), EditorMode::Canvas);

    // y saves (asking for a name, then whether to write over one that exists), then leaves.
    f.files.insert("art.cmv");
    f.press({ch('q', MOD_CTRL)});
    EXPECT_EQ(f.press({ch('y')}), (Request{Request::Kind::AskName, "art.cmv"}));
    EXPECT_EQ(f.ctl.named("art.cmv"), Request{});
    EXPECT_EQ(f.ctl.question(), "art.cmv exists: write over it? (y/n)");
    EXPECT_EQ(f.press({ch('y')}), (Request{Request::Kind::Save, "art.cmv"}));
    // A failed save keeps the work and stays.
    EXPECT_EQ(f.ctl.saved("art.cmv", false, "permission denied"), Request{});
    EXPECT_EQ(f.ctl.message(), "not saved: permission denied");
    EXPECT_TRUE(f.doc.modified());
    // Once a save succeeds, Ctrl+S writes the same name without asking.
    EXPECT_EQ(f.ctl.saved("art.cmv", true, ""), Request{});
    EXPECT_EQ(f.ctl.message(), "saved art.cmv");
    EXPECT_FALSE(f.doc.modified());
    EXPECT_EQ(f.press({ch('s', MOD_CTRL)}), (Request{Request::Kind::Save, "art.cmv"}));
    // n leaves without saving.
    f.press({ch('w'), ch('q', MOD_CTRL)});
    EXPECT_EQ(f.press({ch('n')}), (Request{Request::Kind::Leave, ""}));
    // Alt+S always asks.
    EXPECT_EQ(f.press({ch('s', MOD_ALT)}), (Request{Request::Kind::AskName, "art.cmv"}));
}

TEST(ControllerTest, SaveAsAnsiArtWritesOnlyTheCurrentFrame) {
    Fixture f;
    f.doc.path = "art.ans";
    f.doc.pathWritable = false;
    f.files.insert("art.ans");
    f.press({ch('a')});
    // The art's own name: asked, naming what goes in; n writes nothing.
    EXPECT_EQ(f.press({ch('s', MOD_ALT)}), (Request{Request::Kind::AskName, "art.cmv"}));
    EXPECT_EQ(f.ctl.named("art.ans"), Request{});
    EXPECT_EQ(f.ctl.question(),
              "art.ans exists: write over it with the current frame only, as ANSI art? (y/n)");
    EXPECT_EQ(f.press({ch('n')}), Request{});
    EXPECT_EQ(f.ctl.message(), "not saved");
    // A new name in any case is asked about too; y writes the art.
    f.press({ch('s', MOD_ALT)});
    EXPECT_EQ(f.ctl.named("dir/NEW.ANS"), Request{});
    EXPECT_EQ(f.ctl.question(), "dir/NEW.ANS: write the current frame only, as ANSI art? (y/n)");
    EXPECT_EQ(f.ctl.questionName(), "dir/NEW.ANS"); // what gives way on a short line
    EXPECT_EQ(f.press({ch('y')}), (Request{Request::Kind::SaveArt, "dir/NEW.ANS"}));
    EXPECT_EQ(f.ctl.savedArt("dir/NEW.ANS", true, "", {"cut to fit SAUCE: the title to 35 bytes"}),
              Request{});
    EXPECT_EQ(f.ctl.message(),
              "frame 1 written to dir/NEW.ANS as ANSI art; cut to fit SAUCE: the title to 35 bytes");
    // The movie is still unsaved, under its own name: Ctrl+S proposes a movie.
    EXPECT_TRUE(f.doc.modified());
    EXPECT_EQ(f.doc.path, "art.ans");
    EXPECT_EQ(f.press({ch('s', MOD_CTRL)}), (Request{Request::Kind::AskName, "art.cmv"}));
    f.ctl.named(std::nullopt);
    // Leaving through a save to art does not leave: the movie was not saved.
    f.press({ch('q', MOD_CTRL)});
    EXPECT_EQ(f.press({ch('y')}), (Request{Request::Kind::AskName, "art.cmv"}));
    f.ctl.named("x.ans");
    EXPECT_EQ(f.press({ch('y')}), (Request{Request::Kind::SaveArt, "x.ans"}));
    EXPECT_EQ(f.ctl.savedArt("x.ans", false, "permission denied"), Request{});
    EXPECT_EQ(f.ctl.message(), "not saved: permission denied");
    EXPECT_EQ(f.ctl.savedArt("x.ans", true, ""), Request{});
    EXPECT_EQ(f.ctl.mode(), EditorMode::Canvas);
    EXPECT_TRUE(f.doc.modified());
}

TEST(ControllerTest, SaveAfterTheQuestionThenLeaves) {
    Fixture f;
    f.doc.path = "m.cmv";
    f.doc.pathWritable = true;
    f.press({ch('a'), key(K::Escape)});
    EXPECT_EQ(f.press({ch('y')}), (Request{Request::Kind::Save, "m.cmv"}));
    EXPECT_EQ(f.ctl.saved("m.cmv", true, ""), (Request{Request::Kind::Leave, ""}));
}

TEST(ControllerTest, ProposedNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"art.ans", "art.cmv"},     {"dir.x/rec", "dir.x/rec.cmv"}, {"a/b.tar.cast", "a/b.tar.cmv"},
        {".hidden", ".hidden.cmv"}, {"", "untitled.cmv"},           {"m.cmv", "m.cmv"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(proposedName(path), name) << path;
}

} // namespace
