// What each key press asks of the viewer: the frame view's keys, and those
// of the panels ("i", "?") drawn over it.
#pragma once
#include <span>

#include "screen/key_table.h"

enum class Command {
    None,         // no command
    ShowCode,     // a byte of 128 or more: show it as a signed number until the next key
    Quit,         // ESC, q
    Play,         // p
    Next,         // ], Right
    Previous,     // [, Left
    First,        // Home
    Last,         // End
    Load,         // g
    NextFile,     // >
    PreviousFile, // <
    Info,         // i
    Edit,         // e: edit the movie from the frame shown
    Help,         // ?, h
    HideStatus,   // Tab
    Page,         // Page Up, Page Down: page through scrolled art, or move the view
    Pan,          // Up, Down, Shift+Left, Shift+Right: move the view
    Find,         // /
    FindNext,     // n
    FindPrevious, // N
};

// Every key of the frame view, in the order the "?" panel lists them.
std::span<const KeyBinding<Command>> frameViewKeys();

// The command for `key` in the frame view: its table row's; ShowCode for a
// typed character whose glyph is 128 or more, or a stray byte of 128 or
// more; None for any other key.
Command commandFor(const Key& key);

// The byte a ShowCode key shows: its glyph, or the stray byte.
int shownCode(const Key& key);

// What a key does over a panel or the help: close it, and no more.
enum class PanelAction { Close };
std::span<const KeyBinding<PanelAction>> panelKeys();
// Whether `key` only closes the panel shown (other keys close it and act).
bool closesPanelOnly(const Key& key);
