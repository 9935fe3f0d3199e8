/*
 * Maps key presses to viewer commands through two static tables: the frame view's keys, in the
 * order the help lists them, and the keys that only close a panel. In the frame view's table,
 * several rows share one command, and only the first row of each group carries a description.
 * commandFor looks in the table first and falls back to ShowCode for bytes of 128 or more through
 * shownCode.
 */
#include "viewer/commands.h"

std::span<const KeyBinding<Command>> frameViewKeys() {
    using C = Command;
    using K = KeyCode;
    // The function-local static array is built once, so the returned span stays valid after the
    // call.
    static const KeyBinding<Command> table[] = {
        {keyChar(']'), C::Next, "next / previous frame"},
        {keyNamed(K::Right), C::Next, ""},
        {keyChar('['), C::Previous, ""},
        {keyNamed(K::Left), C::Previous, ""},
        {keyNamed(K::Home), C::First, "first / last frame"},
        {keyNamed(K::End), C::Last, ""},
        {keyChar('>'), C::NextFile, "next / previous file of the list"},
        {keyChar('<'), C::PreviousFile, ""},
        {keyChar('p'), C::Play, "play the timeline"},
        {keyChar('g'), C::Load, "open a file (Tab completes, ESC cancels)"},
        {keyChar('i'), C::Info, "what the file is, and its warnings"},
        {keyChar('e'), C::Edit, "edit the movie from this frame"},
        {keyNamed(K::PageUp), C::Page, "25 frames back / on over scrolled art"},
        {keyNamed(K::PageDown), C::Page, ""},
        {keyChar('/'), C::Find, "find text in the frames; next / previous match"},
        {keyChar('n'), C::FindNext, ""},
        {keyChar('N'), C::FindPrevious, ""},
        {keyNamed(K::Up), C::Pan, "small terminal: move the view (PgUp PgDn too)"},
        {keyNamed(K::Down), C::Pan, ""},
        {keyNamed(K::Left, MOD_SHIFT), C::Pan, ""},
        {keyNamed(K::Right, MOD_SHIFT), C::Pan, ""},
        {keyNamed(K::Tab), C::HideStatus, "hide the status line / this help, until a key"},
        {keyChar('?'), C::Help, ""},
        {keyChar('h'), C::Help, ""},
        {keyNamed(K::Escape), C::Quit, "quit"},
        {keyChar('q'), C::Quit, ""},
    };
    return table;
}

// Only an unmodified Char key can show a code; a Ctrl or Alt press yields -1.
int shownCode(const Key& key) {
    if (key.code != KeyCode::Char || key.mods != 0) return -1;
    if (key.glyph >= 0x80) return key.glyph;
    // A byte that starts no character in the locale's encoding.
    if (key.glyph < 0 && key.text.size() == 1 && uint8_t(key.text[0]) >= 0x80) return uint8_t(key.text[0]);
    return -1;
}

Command commandFor(const Key& key) {
    // The table is checked first, so a bound character never becomes ShowCode.
    if (const KeyBinding<Command>* row = findBinding(frameViewKeys(), key)) return row->action;
    return shownCode(key) >= 0 ? Command::ShowCode : Command::None;
}

std::span<const KeyBinding<PanelAction>> panelKeys() {
    static const KeyBinding<PanelAction> table[] = {
        {keyNamed(KeyCode::Escape), PanelAction::Close, "close the panel and do nothing else"},
        {keyChar('q'), PanelAction::Close, ""},
    };
    return table;
}

// True only for the panel table's rows, Escape and q; every other key closes the panel and then
// acts as usual.
bool closesPanelOnly(const Key& key) { return findBinding(panelKeys(), key) != nullptr; }
