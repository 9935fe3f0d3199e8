/*
 * Carries out the one-line form: type, erase and step edit the focused field, and each first
 * clears the shown error. drawForm paints the whole form on one canvas row and returns the cursor
 * column. putCanvasText is its only writer of glyphs and clips at the canvas edge, so each drawing
 * step chains on the column it returns.
 */
#include "editor/form.h"

#include <algorithm>

#include "screen/fit_text.h"

namespace {

constexpr Cell FORM_COLOURS{' ', 7, 1, 1};
constexpr Cell FIELD_COLOURS{' ', 0, 7, 0};
constexpr Cell FOCUS_COLOURS{' ', 0, 3, 0};
constexpr Cell ERROR_COLOURS{' ', 3, 4, 1};

// True for the empty string too, so an empty number field counts as digits and is never cleared as
// a word.
bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

int putCanvasText(Canvas& canvas, int row, int col, const std::string& text, const Cell& style) {
    for (char c : text) {
        // Stops at the first cell outside the canvas, so the column returned is where writing
        // stopped, not where the text would end.
        if (!canvas.contains(row, col)) break;
        canvas.at(row, col++) = {uint8_t(c), style.fg, style.bg, style.bright};
    }
    return col;
}

void Form::type(uint8_t byte) {
    error.clear();
    if (focus >= fields.size()) return;
    FormField& f = fields[focus];
    switch (f.kind) {
    case FormField::Kind::Check:
        if (byte == ' ') f.checked = !f.checked;
        return;
    case FormField::Kind::Number:
        if (byte < '0' || byte > '9') return;
        // A word such as "none" goes on the first digit, so typing 5 over it gives "5", not
        // "none5".
        if (!allDigits(f.text)) f.text.clear();
        break;
    case FormField::Kind::Text:
        if (byte < 0x20 || byte == 0x7f) return;
        break;
    }
    // A full field ignores further bytes: with maxLength 10 the eleventh digit is lost.
    if (f.text.size() < f.maxLength) f.text.push_back(char(byte));
}

void Form::erase() {
    error.clear();
    if (focus >= fields.size()) return;
    FormField& f = fields[focus];
    // Backspace on a word clears it whole rather than leaving part of it.
    if (f.kind == FormField::Kind::Number && !allDigits(f.text))
        f.text.clear();
    else if (!f.text.empty())
        f.text.pop_back();
}

void Form::step(int direction) {
    error.clear();
    if (fields.empty()) return;
    // Adding fields.size() - 1 steps back one modulo the count without going below zero in size_t:
    // with 3 fields and focus 0, Shift+Tab gives (0+3+2)%3 = 2, and Tab from 2 gives (2+3+1)%3 =
    // 0.
    focus = (focus + fields.size() + (direction < 0 ? fields.size() - 1 : 1)) % fields.size();
}

int drawForm(const Form& form, Canvas& canvas, int row) {
    if (row < 0 || row >= canvas.rows) return 0;
    for (int col = 0; col < canvas.cols; ++col) canvas.at(row, col) = FORM_COLOURS;
    int col = putCanvasText(canvas, row, 0, form.title, FORM_COLOURS);
    int cursor = col;
    for (size_t i = 0; i < form.fields.size(); ++i) {
        const FormField& f = form.fields[i];
        col = putCanvasText(canvas, row, col + 1, f.label, FORM_COLOURS) + 1;
        const Cell& style = i == form.focus ? FOCUS_COLOURS : FIELD_COLOURS;
        std::string shown = f.kind == FormField::Kind::Check ? (f.checked ? "x" : " ") : f.text;
        // A long text shows its end, where typing goes.
        size_t room = f.kind == FormField::Kind::Check ? 1 : std::min<size_t>(f.maxLength, 20);
        // Keeps the last `room` bytes: 25 typed bytes in a field of maxLength 30 have room 20, so
        // bytes 5 to 24 show.
        if (shown.size() > room) shown = shown.substr(shown.size() - room);
        int end = putCanvasText(canvas, row, col, shown, style);
        // The cursor sits on a check box's one cell, but just after a text's last byte.
        if (i == form.focus) cursor = f.kind == FormField::Kind::Check ? col : end;
        // Pads to `room`, so a field keeps its full width however short its text.
        col = putCanvasText(canvas, row, end, std::string(room - shown.size(), ' '), style);
    }
    if (!form.error.empty()) {
        // The error shows whole where the row has room for it, over the fields if need be.
        std::string error = fitAround(form.error, "", size_t(canvas.cols));
        // The error starts one column after the fields, or further left when that is what it takes
        // to end at the right edge.
        putCanvasText(canvas, row, std::min(col + 1, canvas.cols - int(error.size())), error, ERROR_COLOURS);
    }
    // Clamped to the last column, so a cursor past the row's end still lands on the canvas; 0 on a
    // canvas with no columns.
    return std::min(cursor, std::max(canvas.cols - 1, 0));
}
