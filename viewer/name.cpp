#include "viewer/name.h"

std::string completeMovieName(std::string_view typed) {
    std::string name(typed.substr(0, MAX_TYPED_NAME));
    if (name.empty()) name = DEFAULT_MOVIE_NAME;
    if (name.size() < 4 || name[name.size() - 4] != '.') name += MOVIE_EXTENSION;
    return name;
}

std::string nameToOpen(std::string_view typed, const std::function<bool(const std::string&)>& exists) {
    std::string name = completeMovieName(typed);
    std::string asTyped(typed.substr(0, MAX_TYPED_NAME));
    if (!asTyped.empty() && name != asTyped && !exists(name) && exists(asTyped)) return asTyped;
    return name;
}
