/*
 * Turns an opened file's warnings into "NAME: warning: TEXT" lines, and keeps each distinct line
 * once, in the order it was first noted.
 */
#include "viewer/warning_log.h"

#include <algorithm>

namespace {

// `text` without `prefix` when it starts with it.
std::string without(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

} // namespace

std::vector<std::string> warningLines(const OpenedFile& file) {
    std::vector<std::string> lines;
    for (const std::string& w : file.warnings) {
        // Both "x.cmv: warning: cut off" and "cut off" become "x.cmv: warning: cut off", so note
        // keeps that line only once.
        std::string text = without(without(w, file.name + ": "), "warning: ");
        lines.push_back(file.name + ": warning: " + text);
    }
    return lines;
}

void WarningLog::note(const OpenedFile& file) {
    for (std::string& line : warningLines(file))
        if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(std::move(line));
}
