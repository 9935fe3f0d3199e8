// A one-line form of typed fields (numbers, text, check boxes), as the cue
// form, the movie's values and the flipbook's question use it. Pure: keys
// in, text out; the caller checks the values when the form is accepted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/canvas.h"

struct FormField {
    enum class Kind { Number, Text, Check };
    std::string label;
    Kind kind = Kind::Number;
    std::string text; // CP437 bytes; a number field may hold a word such as "none" until typed over
    bool checked = false;
    size_t maxLength = 10;
};

struct Form {
    std::string title;
    std::vector<FormField> fields;
    size_t focus = 0;
    std::string error; // shown after the fields until the next key

    // A typed CP437 byte: a digit into a number field (replacing a word),
    // a printable byte into a text field, space toggles a check box.
    void type(uint8_t byte);
    // Backspace: drops the focused field's last byte.
    void erase();
    // Tab (+1) or Shift+Tab (-1): the next or previous field, wrapping.
    void step(int direction);
};

// Writes CP437 `text` on canvas row `row` from column `col` in the colours
// of `style`, as far as the row goes; returns the column after it.
int putCanvasText(Canvas& canvas, int row, int col, const std::string& text, const Cell& style);

// Draws `form` on canvas row `row`: the title, each field as "label [text]"
// (the focused one highlighted), then the error, which ends at the row's
// right edge over the fields when it does not fit after them. Returns the column of the
// focused field's text end, for the cursor.
int drawForm(const Form& form, Canvas& canvas, int row);
