// How the editor is reached from the viewer: --edit FILE on the command line,
// alone, and the "e" key.
#include <gtest/gtest.h>

#include "viewer/commands.h"
#include "viewer/options.h"

namespace {

TEST(EditOptionTest, TakesOneFileAndTheImportOptions) {
    // "--hold 5" is an import option given in two words, and "--edit=art.ans" is the joined form;
    // the named file goes to edit rather than files, and the action stays View.
    CommandLine line = parseCommandLine({"--hold", "5", "--edit=art.ans"});
    EXPECT_EQ(line.action, CommandLine::Action::View);
    EXPECT_EQ(line.edit, "art.ans");
    EXPECT_TRUE(line.files.empty());
    EXPECT_EQ(line.settings.art.hold, 5);
    // "-" is accepted as the FILE when it comes as a separate argument.
    EXPECT_EQ(parseCommandLine({"--edit", "-"}).edit, "-");

    // Each refused command line is paired with a phrase its error must contain; the find check
    // lets the error say more around that phrase.
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--edit"}, "needs a value"},
        {{"--edit="}, "--edit needs a FILE"},
        {{"--edit", "a", "b"}, "--edit takes one FILE"},
        {{"a", "--edit", "b"}, "--edit takes one FILE"},
        {{"--edit", "a", "--edit", "b"}, "--edit takes one FILE"},
        {{"-p", "--edit", "a"}, "--edit takes one FILE and no --play"},
    };
    for (const auto& [args, why] : refused) {
        CommandLine bad = parseCommandLine(args);
        // Every refusal turns the action into Usage.
        EXPECT_EQ(bad.action, CommandLine::Action::Usage) << args.size();
        EXPECT_NE(bad.error.find(why), std::string::npos) << bad.error;
    }
}

TEST(EditOptionTest, EIsTheEditKey) {
    // The key is built field by field rather than decoded from terminal bytes, so only commandFor
    // is tested here.
    Key e;
    e.code = KeyCode::Char;
    e.ch = 'e';
    EXPECT_EQ(commandFor(e), Command::Edit);
}

} // namespace
