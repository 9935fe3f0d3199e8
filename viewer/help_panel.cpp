#include "viewer/help_panel.h"

#include <cstdio>

const std::vector<KeyHelp>& keyTable() {
    // CP437 arrows: \x18 up, \x19 down, \x1A right, \x1B left.
    static const std::vector<KeyHelp> table = {
        {KeyMode::Viewing, "] [  \x1A \x1B", "next / previous frame"},
        {KeyMode::Viewing, "Home  End", "first / last frame"},
        {KeyMode::Viewing, "> <", "next / previous file of the list"},
        {KeyMode::Viewing, "p", "play the timeline"},
        {KeyMode::Viewing, "g", "open a file (Tab completes, ESC cancels)"},
        {KeyMode::Viewing, "i", "what the file is, and its warnings"},
        {KeyMode::Viewing, "e", "edit the movie from this frame"},
        {KeyMode::Viewing, "PgUp PgDn", "25 frames back / on, over scrolled art"},
        {KeyMode::Viewing, "/  n N", "find text in the frames; next / previous match"},
        {KeyMode::Viewing, "\x18\x19 PgUp PgDn Sh+\x1B\x1A", "on a small terminal: move the view"},
        {KeyMode::Viewing, "Tab  ? h", "hide the status line / this help, until a key"},
        {KeyMode::Viewing, "ESC q", "quit"},
        {KeyMode::Playing, "p", "pause / resume"},
        {KeyMode::Playing, ". ,", "while paused: next / previous change"},
        {KeyMode::Playing, "\x1A \x1B", "5 seconds on / back"},
        {KeyMode::Playing, "0-9  Home", "jump to 0 %, 10 % ... 90 %; to the start"},
        {KeyMode::Playing, "+ - =", "double / halve / normal speed"},
        {KeyMode::Playing, "] [", "next / previous marker"},
        {KeyMode::Playing, "/  n N", "find text: the next tick showing it; again"},
        {KeyMode::Playing, "Enter Space ESC q", "skip to the end"},
    };
    return table;
}

std::vector<std::string> helpPanelLines() {
    std::vector<std::string> lines;
    for (KeyMode mode : {KeyMode::Viewing, KeyMode::Playing}) {
        lines.push_back(mode == KeyMode::Viewing ? "Keys:" : "While playing:");
        for (const KeyHelp& k : keyTable()) {
            if (k.mode != mode) continue;
            char line[96];
            std::snprintf(line, sizeof line, "  %-20s %s", k.keys, k.action);
            lines.push_back(line);
        }
    }
    return lines;
}
