/*
 * Turns a typed name into the path to open. expandHome replaces a leading tilde with a home
 * folder, and withExtension appends .cmv unless the name already has a dot four bytes from its
 * end. nameToOpen keeps the completed name only when it equals what was typed or a file by that
 * name exists.
 */
#include "viewer/name.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// `name` plus ".cmv" unless its fourth character from the end is already a ".".
std::string withExtension(std::string name) {
    // For example "rec" becomes "rec.cmv" while "a.ans" stays; a name shorter than four bytes
    // always gets the extension.
    if (name.size() < 4 || name[name.size() - 4] != '.') name += MOVIE_EXTENSION;
    return name;
}

} // namespace

std::string completeMovieName(std::string_view typed) {
    std::string name(typed.substr(0, MAX_TYPED_NAME));
    return withExtension(name.empty() ? DEFAULT_MOVIE_NAME : name);
}

std::string expandHome(std::string_view typed, const std::string& home) {
    if (typed.empty() || typed[0] != '~') return std::string(typed);
    size_t slash = typed.find('/');
    // For "~u/x", user is "u" and rest is "/x"; for "~" or "~/x", user is empty and the `home`
    // argument is used.
    std::string_view user =
        typed.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    std::string rest(slash == std::string_view::npos ? "" : typed.substr(slash));
    if (user.empty()) return home.empty() ? std::string(typed) : home + rest;
    const passwd* entry = getpwnam(std::string(user).c_str());
    if (!entry || !entry->pw_dir || !*entry->pw_dir) return std::string(typed);
    return entry->pw_dir + rest;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string nameToOpen(std::string_view typed, const std::function<bool(const std::string&)>& exists,
                       const std::string& home) {
    std::string asTyped = expandHome(typed.substr(0, MAX_TYPED_NAME), home);
    if (asTyped.empty()) return completeMovieName("");
    std::string completed = withExtension(asTyped);
    return completed == asTyped || exists(completed) ? completed : asTyped;
}
