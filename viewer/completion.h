// Tab completion of a typed file name against the file system, as a shell does.
#pragma once
#include <functional>
#include <string>
#include <vector>

// One entry of a folder.
struct FolderEntry {
    std::string name;
    bool folder = false;
};

// Lists the folder `path` ("." for the current one); empty when it cannot be read.
using FolderLister = std::function<std::vector<FolderEntry>(const std::string& path)>;

// What Tab makes of a typed name.
struct Completion {
    std::string text;                 // the typed name, completed as far as every match agrees
    std::vector<std::string> matches; // the matching names in their folder, sorted, "/" after a folder
};

// Completes the last component of `typed` against its folder's entries that
// start with it (hidden ones only when it starts with "."): to the matches'
// common prefix, and with "/" after a folder that is the only match. With no
// match the text is `typed` unchanged. A leading "~" stands for the folder
// `home` (see expandHome) and stays in the text; "~" alone becomes "~/".
Completion completeName(const std::string& typed, const FolderLister& list, const std::string& home = "");

// Why Tab left `typed` as it was: "no match", or "N matches" when several
// match and share nothing more; "" when it completed `typed` or the one
// match is already whole.
std::string completionNote(const Completion& c, const std::string& typed);

// The real file system's folder lister.
std::vector<FolderEntry> listFolder(const std::string& path);

// Lays `names` out in columns across `cols` columns and at most `rows` rows,
// column after column; when they do not all fit, the last row shown says how
// many are left out.
std::vector<std::string> matchColumns(const std::vector<std::string>& names, size_t cols, size_t rows);
