// The line the user types a movie name into at the load prompt.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "screen/key_table.h"

// The keys of the prompts ("g", "/", the editor's name prompt).
enum class PromptAction { Take, Cancel, Erase, Clear, Complete };
std::span<const KeyBinding<PromptAction>> promptKeys();

class NameEditor {
  public:
    enum class Outcome { Editing, Entered, Cancelled };

    // Takes one key press: a typed character is added when its bytes still
    // fit in `maxBytes`; Backspace (or the key whose controlByte is
    // `eraseKey`) removes the last character; Ctrl-U (or `killKey`) empties
    // the line; Enter ends it; ESC cancels. Other keys, Alt chords and stray
    // bytes change nothing.
    Outcome apply(const Key& key, int eraseKey, int killKey);
    // Replaces the line with `text` (UTF-8 or ASCII) when it fits in
    // `maxBytes`; returns whether it did.
    bool setText(const std::string& text);
    // The bytes typed so far, in the locale's encoding.
    const std::string& text() const { return text_; }

    explicit NameEditor(size_t maxBytes) : maxBytes_(maxBytes) {}

  private:
    size_t maxBytes_;
    std::string text_;
    std::vector<size_t> lengths_; // bytes of each character, in order
};
