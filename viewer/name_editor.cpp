/*
 * Holds the prompt's key table and a line editor. The editor records each typed character's byte
 * length in lengths_, so Erase removes a whole multibyte character. apply maps a key to a prompt
 * action or typed text, and setText rebuilds lengths_ from the UTF-8 lead bytes.
 */
#include "viewer/name_editor.h"

#include <optional>

std::span<const KeyBinding<PromptAction>> promptKeys() {
    using A = PromptAction;
    static const KeyBinding<PromptAction> table[] = {
        {keyNamed(KeyCode::Enter), A::Take, "take what is typed"},
        {keyNamed(KeyCode::Escape), A::Cancel, "cancel"},
        {keyNamed(KeyCode::Backspace), A::Erase, "remove the last character"},
        {keyChar('u', MOD_CTRL), A::Clear, "empty the line"},
        {keyNamed(KeyCode::Tab), A::Complete, "complete a file name; again: list the matches"},
    };
    return table;
}

NameEditor::Outcome NameEditor::apply(const Key& key, int eraseKey, int killKey) {
    std::optional<PromptAction> action;
    int byte = key.controlByte();
    // The table is checked before the terminal's erase and kill bytes, and a negative controlByte
    // never matches them.
    if (const KeyBinding<PromptAction>* row = findBinding(promptKeys(), key))
        action = row->action;
    else if (byte >= 0 && byte == eraseKey)
        action = PromptAction::Erase;
    else if (byte >= 0 && byte == killKey)
        action = PromptAction::Clear;
    if (action) {
        switch (*action) {
        case PromptAction::Take: return Outcome::Entered;
        case PromptAction::Cancel: return Outcome::Cancelled;
        case PromptAction::Erase:
            if (!lengths_.empty()) {
                text_.resize(text_.size() - lengths_.back());
                lengths_.pop_back();
            }
            return Outcome::Editing;
        case PromptAction::Clear:
            text_.clear();
            lengths_.clear();
            return Outcome::Editing;
        // Complete leaves the line unchanged here.
        case PromptAction::Complete: return Outcome::Editing;
        }
    }
    // Typed text: printable ASCII or a whole multibyte character.
    bool printable = key.code == KeyCode::Char && key.mods == 0 && key.ch != 0xFFFD &&
                     (key.text.size() > 1 || (key.text.size() == 1 && uint8_t(key.text[0]) >= 0x20));
    // A character that would push the line past maxBytes_ is dropped whole, never cut.
    if (printable && text_.size() + key.text.size() <= maxBytes_) {
        text_ += key.text;
        lengths_.push_back(key.text.size());
    }
    return Outcome::Editing;
}

bool NameEditor::setText(const std::string& text) {
    if (text.size() > maxBytes_) return false;
    text_ = text;
    lengths_.clear();
    // A character starts at every byte that is not a UTF-8 continuation byte.
    for (size_t i = 0; i < text.size(); ++i) {
        // A continuation byte with no character before it starts its own one-byte entry, so the
        // lengths always add up to text_'s size; e.g. "é" (bytes C3 A9) gives {2}.
        if ((uint8_t(text[i]) & 0xC0) == 0x80 && !lengths_.empty())
            ++lengths_.back();
        else
            lengths_.push_back(1);
    }
    return true;
}
