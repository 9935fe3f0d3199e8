/*
 * Builds the "?" panel's text from the key tables. It gives a heading and the frame view's keys,
 * then a second heading and playback's keys with Pan left out, each as a padded key column
 * followed by its help.
 */
#include "viewer/help_panel.h"

#include <cstdio>

#include "movie/playback_keys.h"
#include "viewer/commands.h"

namespace {

void addLines(std::vector<std::string>& lines, const std::vector<HelpLine>& help) {
    for (const HelpLine& h : help) {
        char line[128];
        // Keys are padded to 20 columns; snprintf cuts any line longer than 127 bytes.
        std::snprintf(line, sizeof line, "  %-20s %s", h.keys.c_str(), h.help.c_str());
        lines.push_back(line);
    }
}

} // namespace

std::vector<std::string> helpPanelLines() {
    std::vector<std::string> lines{"Keys:"};
    addLines(lines, helpLines(frameViewKeys()));
    lines.push_back("While playing:");
    // The view moves while playing by the frame view's keys, listed above.
    std::vector<KeyBinding<PlayAction>> playing;
    for (const KeyBinding<PlayAction>& row : playbackKeys())
        if (row.action != PlayAction::Pan) playing.push_back(row);
    addLines(lines, helpLines(std::span<const KeyBinding<PlayAction>>(playing)));
    return lines;
}
