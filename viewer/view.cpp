/*
 * Holds the viewer's shown-frame index and status texts, and turns them into screen cells.
 * Stepping and paging keep currentFrame within the movie's frame count, and drawFrameView paints
 * that frame with a border. statusLineText builds the row that showStatusLine puts above the
 * screen, or that drawStatusLine paints over row 0. Failure messages are shortened in stages:
 * first the byte offset is dropped, then fitMessage fits the rest.
 */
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

// `why` without a closing " at byte offset N".
std::string withoutOffset(const std::string& why) {
    const std::string marker = " at byte offset ";
    size_t at = why.rfind(marker);
    // The reason stays whole when the marker is absent, ends the text, or has anything but digits
    // after it. So "bad header at byte offset 12" becomes "bad header", while "bad header at byte
    // offset 12a" stays.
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
    std::string reason = withoutOffset(why);
    text = name + ": " + reason;
    if (text.size() <= width) return text;
    return fitMessage("", name, ": " + reason, width);
}

std::string statusLineMessage(const std::string& message, size_t width) {
    std::string text = cp437ForDisplay(message);
    size_t colon = text.find(": ");
    // The text is split at its first ": ", so a name that holds ": " is cut there. Text with no ":
    // " is fitted whole.
    if (colon == std::string::npos) return fitAround(text, "", width);
    return failedLoadMessage(text.substr(0, colon), text.substr(colon + 2), width);
}

std::string cp437ForDisplay(const std::string& text) { return cp437FromLocaleText(text); }

void stepFrame(int delta) {
    uint32_t count = uint32_t(movie.frameCount);
    if (count == 0) return;
    // Any delta above 0 steps on and any other steps back. Adding count before subtracting keeps
    // the unsigned value from wrapping: with 10 frames, frame 0 goes back to (10 + 0 - 1) % 10 =
    // 9.
    currentFrame = delta > 0 ? (currentFrame + 1) % count : (count + currentFrame - 1) % count;
}

void drawFrameView() {
    // The store always holds MAX_FRAMES frames, so any index below it is safe.
    const Frame& frame = movie.frames[currentFrame % MAX_FRAMES];
    // The loops run one past the movie's width and height, so the extra column and row take the
    // "+" border, clipped to the screen.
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

std::string statusLineText(size_t cols) {
    std::string line(std::max<size_t>(cols, SCREEN_COLS), ' ');
    // put writes only inside the line and cuts text at its end, so the line never grows past
    // max(cols, SCREEN_COLS).
    auto put = [&line](size_t col, const std::string& text) {
        if (col < line.size()) line.replace(col, std::min(text.size(), line.size() - col), text);
    };
    put(1, "Frame " + std::to_string(uint64_t(currentFrame) + 1) + " of " + std::to_string(movie.frameCount));
    if (!statusMessage.empty() || !statusFileLine.empty()) {
        // A message wins over the file line and is fitted to the room left from column 20. The
        // file line is simply cut to that room.
        size_t room = line.size() - 20;
        put(20,
            statusMessage.empty() ? statusFileLine.substr(0, room) : statusLineMessage(statusMessage, room));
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
        // A hint with one action names one key, and a pair puts both keys' labels before the
        // colon.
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

void showStatusLine(int termRows, int termCols, bool hidden) {
    // The row above exists only when the terminal has more rows than the screen. When hidden, the
    // row is still set, blank, so the layout keeps it.
    bool above = termRows > SCREEN_ROWS;
    int left = screenWindow(termRows, termCols).termLeft;
    // The line runs from the window's left edge to the terminal's right edge, never narrower than
    // 80 columns.
    size_t cols = size_t(std::max(termCols - left, SCREEN_COLS));
    setLineAbove(SideLine{above && !hidden ? statusLineText(cols) : "", 7, 0, 1});
    if (!above && !hidden) drawStatusLine();
}

void pageFrames(int direction) {
    if (movie.frameCount <= 0) return;
    int64_t last = movie.frameCount - 1;
    // In 64 bits, frame 10 paged back reaches -15 and is clamped to 0 rather than wrapping as
    // unsigned.
    currentFrame = uint32_t(std::clamp<int64_t>(int64_t(currentFrame) + direction * FRAMES_A_PAGE, 0, last));
}

void drawKeyCode(uint8_t key) {
    setCursor(1, 1);
    clearScreen();
    // Through int8_t, a byte of 200 shows as -56.
    putString(std::to_string(int(int8_t(key))).c_str());
}
