#include "viewer/view.h"

#include <cwchar>
#include <string>

#include "movie/movie.h"
#include "screen/cp437.h"
#include "screen/screen.h"

uint32_t currentFrame = 0;
std::string statusMessage;
std::string statusFileLine;

namespace {

// `why` without a closing " at byte offset N".
std::string withoutOffset(const std::string& why) {
    const std::string marker = " at byte offset ";
    size_t at = why.rfind(marker);
    if (at == std::string::npos || at + marker.size() == why.size()) return why;
    for (size_t i = at + marker.size(); i < why.size(); ++i)
        if (why[i] < '0' || why[i] > '9') return why;
    return why.substr(0, at);
}

} // namespace

void showEndFrame(bool last) {
    if (movie.frameCount <= 0) return;
    currentFrame = last ? uint32_t(movie.frameCount) - 1 : 0;
}

std::string failedLoadMessage(const std::string& name, const std::string& why, size_t width) {
    std::string text = name + ": " + why;
    if (text.size() <= width) return text;
    std::string shorter = withoutOffset(why);
    text = name + ": " + shorter;
    if (text.size() <= width) return text;
    size_t colon = shorter.find(": ");
    if (colon != std::string::npos) {
        text = name + ": " + shorter.substr(0, colon);
        if (text.size() <= width) return text;
    }
    return width < 3 ? text.substr(0, width) : text.substr(0, width - 3) + "...";
}

std::string statusLineMessage(const std::string& message) {
    std::string text = cp437ForDisplay(message);
    size_t colon = text.find(": ");
    if (colon == std::string::npos)
        return text.size() <= STATUS_MESSAGE_COLS ? text : text.substr(0, STATUS_MESSAGE_COLS - 3) + "...";
    return failedLoadMessage(text.substr(0, colon), text.substr(colon + 2));
}

std::string cp437ForDisplay(const std::string& text) {
    std::string out;
    std::mbstate_t state{};
    for (size_t i = 0; i < text.size();) {
        auto byte = uint8_t(text[i]);
        if (byte < 0x80) {
            out += char(byte);
            ++i;
            continue;
        }
        wchar_t wc = 0;
        size_t used = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (used == size_t(-1) || used == size_t(-2) || used == 0) {
            state = {};
            out += '?';
            ++i;
            continue;
        }
        char glyph = '?';
        for (int b = 0x80; b <= 0xFF; ++b)
            if (cp437ToUnicode(uint8_t(b)) == char32_t(wc)) glyph = char(b);
        out += glyph;
        i += used;
    }
    return out;
}

void stepFrame(int delta) {
    uint32_t count = uint32_t(movie.frameCount);
    if (count == 0) return;
    currentFrame = delta > 0 ? (currentFrame + 1) % count : (count + currentFrame - 1) % count;
}

void drawFrameView() {
    // The store always holds MAX_FRAMES frames, so any index below it is safe.
    const Frame& frame = movie.frames[currentFrame % MAX_FRAMES];
    for (uint32_t col = 0; col < movie.width + 1 && col < uint32_t(SCREEN_COLS); ++col)
        for (uint32_t row = 0; row < movie.height + 1 && row < uint32_t(SCREEN_ROWS); ++row) {
            setCursor(int32_t(row), int32_t(col));
            if (col < movie.width && row < movie.height) {
                const Cell& cell = frame.at(int(row), int(col));
                setColor(cell.fg, cell.bg, cell.bright);
                putChar(cell.ch);
            } else {
                setColor(0, 0, 1);
                putChar('+');
            }
        }
}

void drawStatusLine() {
    setColor(7, 0, 1);
    setCursor(0, 0);
    putString(std::string(SCREEN_COLS, ' ').c_str());
    setCursor(0, 1);
    putString("Frame ");
    putString(std::to_string(uint64_t(currentFrame) + 1).c_str());
    putString(" of ");
    putString(std::to_string(movie.frameCount).c_str());
    setCursor(0, 20);
    if (!statusMessage.empty()) {
        putString(statusMessage.substr(0, STATUS_MESSAGE_COLS).c_str());
        return;
    }
    if (!statusFileLine.empty()) {
        putString(statusFileLine.substr(0, STATUS_MESSAGE_COLS).c_str());
        return;
    }
    putString("[]: Select Frame");
    setCursor(0, 40);
    putString("g: Load");
    setCursor(0, 50);
    putString("p: Play");
    setCursor(0, 60);
    putString("ESC: Quit");
}

void drawKeyCode(uint8_t key) {
    setCursor(1, 1);
    clearScreen();
    putString(std::to_string(int(int8_t(key))).c_str());
}
