// Completing a typed movie name with the default name and extension.
#pragma once
#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

inline constexpr const char* DEFAULT_MOVIE_NAME = "movie";
inline constexpr const char* MOVIE_EXTENSION = ".cmv";
// Bytes the prompt accepts: the longest path the system takes, terminator
// included, less room for ".cmv".
inline constexpr size_t MAX_TYPED_NAME = PATH_MAX - 5;

// The file to load for what the user typed: at most MAX_TYPED_NAME
// bytes of it, "movie" when empty, plus ".cmv" unless its fourth
// character from the end is already a ".".
std::string completeMovieName(std::string_view typed);

// `typed` with a leading "~" or "~/" replaced by the folder `home` (and
// "~user/" by that user's home folder, when there is one); unchanged otherwise
// or when `home` is empty.
std::string expandHome(std::string_view typed, const std::string& home);
// The user's home folder: $HOME, else the password database's; empty when unknown.
std::string homeFolder();

// The file to open for what the user typed, after expandHome: the name
// completed as completeMovieName completes it when a file of that name
// `exists` (or nothing was typed), else the name as typed (such as "rec.cast",
// which would become "rec.cast.cmv", or a folder), so that a failure names
// what was typed.
std::string nameToOpen(std::string_view typed, const std::function<bool(const std::string&)>& exists,
                       const std::string& home = "");
