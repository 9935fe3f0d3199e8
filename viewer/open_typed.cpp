/*
 * Opens the name typed at the load prompt, resolving it first with nameToOpen. A folder or pack is
 * opened through a fresh Playlist that replaces the list only when something in it opens. A plain
 * file is opened directly and becomes the list's opened file. Failure messages are rewritten so
 * they name what the user typed.
 */
#include "viewer/open_typed.h"

#include <sys/stat.h>

#include "viewer/name.h"
#include "viewer/playlist.h"

namespace {

// `message` ("NAME: REASON") naming `shown` in place of `name`.
std::string naming(const std::string& message, const std::string& name, const std::string& shown) {
    // Only a message that starts with "NAME: " is rewritten; e.g. "/h/x.cmv: no such file" with
    // shown "~/x.cmv" becomes "~/x.cmv: no such file".
    if (message.compare(0, name.size() + 2, name + ": ") != 0) return message;
    std::string out = shown;
    out += message.substr(name.size());
    return out;
}

} // namespace

bool openTyped(const std::string& typed, Movie& target, Playlist& list, const ImportSettings& settings,
               std::string& message, const std::string& home) {
    auto exists = [](const std::string& name) {
        struct stat st {};
        return stat(name.c_str(), &st) == 0;
    };
    std::string name = nameToOpen(typed, exists, home);
    // A failure names the file as the user would have typed it.
    std::string expanded = expandHome(typed, home);
    std::string shown = name;
    // shown keeps the user's tilde: it is the typed text, plus .cmv when the extension was
    // completed.
    if (name == expanded)
        shown = typed;
    else if (name == expanded + MOVIE_EXTENSION)
        shown = typed + MOVIE_EXTENSION;
    struct stat st {};
    std::string unreadable;
    bool folder = stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // st starts zeroed, so when stat fails S_ISREG is false and the name goes to openFile.
    if (folder || (S_ISREG(st.st_mode) && isPack(name, unreadable))) {
        Playlist next;
        // Earlier failures are copied into the new list so they are still reported if it replaces
        // the old one.
        for (const std::string& failure : list.failures()) next.recordFailure(failure);
        next.build({name});
        if (next.openFrom(target, 0, +1, settings, message)) {
            list = std::move(next);
            return true;
        }
        for (const std::string& failure : next.failures()) list.recordFailure(failure);
        if (message.empty() && !next.failures().empty()) message = next.failures().back();
        message = naming(message, name, shown);
        return false;
    }
    OpenedFile opened;
    if (!openFile(target, name, settings, opened, message)) {
        message = naming(message, name, shown);
        return false;
    }
    message = warningsMessage(opened.warnings);
    list.leave();
    list.setOpened(std::move(opened));
    return true;
}
