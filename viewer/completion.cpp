/*
 * Completes a typed path the way a shell does: completeName splits it at the last slash, asks the
 * lister for the folder's entries, keeps those that start with the last component, sorts them and
 * reduces them to their common prefix. The lister is passed in, and listFolder is the file-system
 * one. completionNote explains a Tab press that changed nothing, and matchColumns lays the matches
 * out for display.
 */
#include "viewer/completion.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

#include "viewer/name.h"

Completion completeName(const std::string& typed, const FolderLister& list, const std::string& home) {
    Completion c{typed, {}};
    // "~" alone becomes "~/" without listing anything; with no home it is completed like any other
    // name in the current folder.
    if (typed == "~" && !home.empty()) {
        c.text = "~/";
        return c;
    }
    size_t slash = typed.find_last_of('/');
    // The folder keeps its slash: "src/vi" splits into "src/" and "vi", and "/x" into "/" and "x".
    std::string folder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    std::string prefix = slash == std::string::npos ? typed : typed.substr(slash + 1);
    std::vector<FolderEntry> found;
    for (FolderEntry& e : list(folder.empty() ? "." : expandHome(folder, home))) {
        if (e.name == "." || e.name == "..") continue;
        // Hidden entries are offered only when the typed component starts with '.'.
        if (e.name[0] == '.' && (prefix.empty() || prefix[0] != '.')) continue;
        if (e.name.compare(0, prefix.size(), prefix) == 0) found.push_back(std::move(e));
    }
    if (found.empty()) return c;
    std::sort(found.begin(), found.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    // The common prefix shrinks entry by entry: "alpha" and "alps" leave "alp".
    std::string common = found[0].name;
    for (const FolderEntry& e : found) {
        size_t n = 0;
        while (n < common.size() && n < e.name.size() && common[n] == e.name[n]) ++n;
        common.resize(n);
        c.matches.push_back(e.name + (e.folder ? "/" : ""));
    }
    // The slash is added only for a lone folder match, so "sr" with the folder "src" alone gives
    // "src/".
    if (found.size() == 1 && found[0].folder) common += "/";
    // The folder part stays as typed, with any "~" unexpanded.
    c.text = folder + common;
    return c;
}

std::string completionNote(const Completion& c, const std::string& typed) {
    // A note is given only when Tab changed nothing.
    if (c.text != typed) return "";
    if (c.matches.empty()) return "no match";
    return c.matches.size() > 1 ? std::to_string(c.matches.size()) + " matches" : "";
}

std::vector<FolderEntry> listFolder(const std::string& path) {
    std::vector<FolderEntry> entries;
    DIR* dir = opendir(path.c_str());
    if (!dir) return entries;
    std::string prefix = path.back() == '/' ? path : path + "/";
    while (dirent* e = readdir(dir)) {
        struct stat st {};
        // stat follows links, so a link to a folder counts as a folder; a failed stat counts as a
        // file.
        bool folder = stat((prefix + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({e->d_name, folder});
    }
    closedir(dir);
    return entries;
}

std::vector<std::string> matchColumns(const std::vector<std::string>& names, size_t cols, size_t rows) {
    std::vector<std::string> lines;
    if (names.empty() || rows == 0) return lines;
    size_t widest = 0;
    for (const std::string& n : names) widest = std::max(widest, n.size());
    // Each column is two wider than the longest name but never wider than the screen, and a row
    // holds at least one name; a widest name of 8 with 80 columns gives width 10 and 8 names per
    // row.
    size_t width = std::min(widest + 2, cols);
    size_t perRow = std::max<size_t>(cols / width, 1);
    size_t shown = names.size();
    bool cut = false;
    if ((shown + perRow - 1) / perRow > rows) {
        // The last row says how many are left out.
        shown = (rows - 1) * perRow;
        cut = true;
    }
    size_t usedRows = (shown + perRow - 1) / perRow;
    lines.assign(usedRows, "");
    for (size_t i = 0; i < shown; ++i) {
        // Name i goes to row i mod usedRows, which fills column after column.
        std::string& line = lines[i % usedRows];
        std::string cell = names[i].substr(0, width);
        cell.resize(width, ' ');
        line += cell;
    }
    for (std::string& line : lines) {
        // Lines are cut to the screen width, and their trailing padding is dropped.
        line.resize(std::min(line.size(), cols));
        while (!line.empty() && line.back() == ' ') line.pop_back();
    }
    if (cut) lines.push_back("... and " + std::to_string(names.size() - shown) + " more");
    return lines;
}
