#include "viewer/name_editor.h"

#include "screen/terminal.h"

NameEditor::Outcome NameEditor::apply(const TypedKey& key, int eraseKey, int killKey) {
    int code = key.code;
    if (code == '\n' || code == '\r' || code == KEY_CODE_ENTER) return Outcome::Entered;
    if (code == 27) return Outcome::Cancelled;
    if (code == 127 || code == 8 || code == KEY_CODE_BACKSPACE || (eraseKey > 0 && code == eraseKey)) {
        if (!lengths_.empty()) {
            text_.resize(text_.size() - lengths_.back());
            lengths_.pop_back();
        }
        return Outcome::Editing;
    }
    if (code == 21 || (killKey > 0 && code == killKey)) {
        text_.clear();
        lengths_.clear();
        return Outcome::Editing;
    }
    // Typed text: printable ASCII or a whole multibyte character.
    bool printable = key.text.size() > 1 ||
                     (key.text.size() == 1 && uint8_t(key.text[0]) >= 0x20 && uint8_t(key.text[0]) != 0x7F);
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
        if ((uint8_t(text[i]) & 0xC0) == 0x80 && !lengths_.empty())
            ++lengths_.back();
        else
            lengths_.push_back(1);
    }
    return true;
}
