#include "viewer/view.h"

#include <algorithm>
#include <string>

#include "movie/movie.h"
#include "movie/playback_keys.h"
#include "screen/cp437.h"
#include "screen/layout.h"
#include "screen/screen.h"

uint32_t currentFrame = 0;
std::string statusMessage;
std::string statusFileLine;

namespace {

// A name in a status message keeps at least this many columns.
constexpr size_t MIN_NAME_COLS = 16;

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

std::string shortenMiddle(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    if (width <= 3) return text.substr(text.size() - width);
    // The end (a path's file name) keeps two thirds of the room, or all the
    // room its last component needs.
    size_t keep = width - 3;
    size_t slash = text.find_last_of('/');
    size_t base = slash == std::string::npos ? text.size() : text.size() - slash - 1;
    size_t tail = std::min(keep, std::max(keep - keep / 3, base));
    return text.substr(0, keep - tail) + "..." + text.substr(text.size() - tail);
}

std::string failedLoadMessage(const std::string& name, const std::string& why, size_t width) {
    // The reason gets the room first; the name gives way in its middle, down
    // to MIN_NAME_COLS, then the reason loses its offset and is cut at its end.
    auto fitted = [&](const std::string& reason) {
        size_t room = reason.size() + 2 < width ? width - reason.size() - 2 : 0;
        return shortenMiddle(name, std::max(room, std::min(name.size(), MIN_NAME_COLS))) + ": " + reason;
    };
    std::string text = fitted(why);
    if (text.size() <= width) return text;
    text = fitted(withoutOffset(why));
    if (text.size() <= width) return text;
    return width < 3 ? text.substr(0, width) : text.substr(0, width - 3) + "...";
}

std::string statusLineMessage(const std::string& message) {
    std::string text = cp437ForDisplay(message);
    size_t colon = text.find(": ");
    if (colon == std::string::npos)
        return text.size() <= STATUS_MESSAGE_COLS ? text : text.substr(0, STATUS_MESSAGE_COLS - 3) + "...";
    return failedLoadMessage(text.substr(0, colon), text.substr(colon + 2));
}

std::string cp437ForDisplay(const std::string& text) { return cp437FromLocaleText(text); }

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

std::string statusLineText() {
    std::string line(SCREEN_COLS, ' ');
    auto put = [&line](size_t col, const std::string& text) {
        if (col < line.size()) line.replace(col, std::min(text.size(), line.size() - col), text);
    };
    put(1, "Frame " + std::to_string(uint64_t(currentFrame) + 1) + " of " + std::to_string(movie.frameCount));
    if (!statusMessage.empty() || !statusFileLine.empty()) {
        put(20, (statusMessage.empty() ? statusFileLine : statusMessage).substr(0, STATUS_MESSAGE_COLS));
        return line;
    }
    put(20, "[]: Select Frame");
    put(40, "g: Load");
    put(50, "p: Play");
    put(60, "?: Help");
    put(70, "ESC: Quit");
    return line;
}

std::string playbackHintsText() {
    struct Hint {
        PlayAction first, second;
        const char* name;
    };
    constexpr Hint HINTS[] = {
        {PlayAction::Pause, PlayAction::Pause, "Pause"},
        {PlayAction::Forward, PlayAction::Back, "5 s"},
        {PlayAction::NextMarker, PlayAction::PrevMarker, "Marker"},
        {PlayAction::Faster, PlayAction::Slower, "Speed"},
        {PlayAction::Find, PlayAction::Find, "Find"},
        {PlayAction::Quit, PlayAction::Quit, "Stop"},
    };
    // The label of the first key bound to `action`.
    auto label = [](PlayAction action) {
        for (const KeyBinding<PlayAction>& row : playbackKeys())
            if (row.action == action) return keyLabel(row.key);
        return std::string();
    };
    std::string line = " Playing ";
    for (const Hint& h : HINTS) {
        line += "  " + label(h.first);
        if (h.second != h.first) line += label(h.second);
        line += ": ";
        line += h.name;
    }
    line.resize(SCREEN_COLS, ' ');
    return line;
}

void drawStatusLine() {
    setColor(7, 0, 1);
    setCursor(0, 0);
    std::string text = statusLineText();
    // A NUL byte would end the text early: it shows as a blank.
    std::replace(text.begin(), text.end(), '\0', ' ');
    putString(text.c_str());
}

void showStatusLine(int termRows, bool hidden) {
    bool above = termRows > SCREEN_ROWS;
    setLineAbove(SideLine{above && !hidden ? statusLineText() : "", 7, 0, 1});
    if (!above && !hidden) drawStatusLine();
}

void pageFrames(int direction) {
    if (movie.frameCount <= 0) return;
    int64_t last = movie.frameCount - 1;
    currentFrame = uint32_t(std::clamp<int64_t>(int64_t(currentFrame) + direction * FRAMES_A_PAGE, 0, last));
}

void drawKeyCode(uint8_t key) {
    setCursor(1, 1);
    clearScreen();
    putString(std::to_string(int(int8_t(key))).c_str());
}
