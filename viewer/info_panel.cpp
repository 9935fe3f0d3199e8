#include "viewer/info_panel.h"

#include <algorithm>

#include "import/source.h"
#include "movie/movie.h"
#include "movie/timeline.h"
#include "screen/screen.h"
#include "viewer/progress_line.h"
#include "viewer/view.h"

namespace {

constexpr int PANEL_TOP = 1;
constexpr int TEXT_COLS = SCREEN_COLS - 4; // inside the box and a margin
// CP437 double-line box glyphs.
constexpr char TOP_LEFT = char(0xC9), TOP_RIGHT = char(0xBB), BOTTOM_LEFT = char(0xC8),
               BOTTOM_RIGHT = char(0xBC), ACROSS = char(0xCD), DOWN = char(0xBA);

// "1 tick" / "2 ticks".
std::string counted(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// `key` with a capital first letter.
std::string label(std::string key) {
    if (!key.empty() && key[0] >= 'a' && key[0] <= 'z') key[0] = char(key[0] - 'a' + 'A');
    return key;
}

// One string table: its count, then each entry by index.
void addTable(std::vector<std::string>& lines, const char* title, const StringTable& table) {
    lines.push_back(std::string(title) + ": " + counted(table.entries.size(), "entry", "entries"));
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const auto& e = table.entries[i];
        lines.push_back("  " + std::to_string(i) + "  " + (e ? "\"" + *e + "\"" : "(empty)"));
    }
}

// `text` in lines of at most `width` columns, broken at spaces where it has
// them; lines after the first are indented by two.
std::vector<std::string> wrapped(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    std::string rest = text;
    size_t room = width;
    while (rest.size() > room) {
        size_t cut = rest.rfind(' ', room);
        if (cut == std::string::npos || cut == 0) cut = room;
        lines.push_back((lines.empty() ? "" : "  ") + rest.substr(0, cut));
        rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
        room = width - 2;
    }
    lines.push_back((lines.empty() ? "" : "  ") + rest);
    return lines;
}

// How a recording's warning says its terminal was larger than the screen.
constexpr const char* OVERSIZE_WORDS = "the terminal is ";

// The pack's FILE_ID.DIZ, a line of the panel for each of its lines, ANSI
// escape sequences left out; other control bytes show as their CP437 glyphs.
void addDiz(std::vector<std::string>& lines, const std::string& diz) {
    lines.push_back("FILE_ID.DIZ:");
    std::string line;
    auto flush = [&] {
        lines.push_back("  " + line);
        line.clear();
    };
    for (size_t i = 0; i < diz.size(); ++i) {
        char c = diz[i];
        if (c == '\x1b' && i + 1 < diz.size() && diz[i + 1] == '[') {
            i += 2;
            while (i < diz.size() && !(diz[i] >= '@' && diz[i] <= '~')) ++i;
        } else if (c == '\n') {
            flush();
        } else if (c == '\x1a') {
            break; // the end-of-file mark before a SAUCE record
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) flush();
}

} // namespace

std::vector<std::string> infoPanelLines(const std::optional<OpenedFile>& file, const Movie& movie) {
    std::vector<std::string> lines;
    bool recording = file && (file->kind == SourceKind::Asciicast || file->kind == SourceKind::Ttyrec);
    if (file) {
        lines.push_back("File: " + shortenMiddle(cp437ForDisplay(file->name), TEXT_COLS - 6));
        lines.push_back(std::string("Kind: ") + sourceKindName(file->kind) + ", " +
                        counted(file->bytes, "byte", "bytes"));
    }
    MovieData timeline;
    timeline.cues = movie.cues;
    int64_t ticks = ticksPlayed(timeline);
    lines.push_back("Frame count: " + std::to_string(movie.frameCount) +
                    ", cues: " + std::to_string(movie.cues.size()));
    lines.push_back("Duration: " + counted(uint64_t(ticks), "tick", "ticks") + " (" + timeText(ticks, ticks) +
                    (ticks < TICKS_AN_HOUR ? " s)" : ")"));
    // A recording's terminal is the picture's size, unless a warning says it was larger.
    bool larger = false;
    if (file)
        for (const std::string& w : file->warnings)
            larger = larger || w.find(OVERSIZE_WORDS) != std::string::npos;
    if (recording && !larger)
        lines.push_back("Terminal: " + std::to_string(movie.width) + " x " + std::to_string(movie.height));
    for (const auto& [key, value] : movieMetadata(movie.stringTable1))
        lines.push_back(label(key) + ": " + value);
    if (file && file->kind == SourceKind::Movie) {
        addTable(lines, "String table 1", movie.stringTable1);
        addTable(lines, "String table 2", movie.stringTable2);
    }
    if (file && !file->warnings.empty()) {
        lines.push_back(file->warnings.size() == 1 ? "Warning:" : "Warnings:");
        for (const std::string& w : file->warnings)
            for (std::string& line : wrapped(cp437ForDisplay(w), TEXT_COLS - 4)) lines.push_back("  " + line);
    }
    if (file && !file->packDiz.empty()) addDiz(lines, file->packDiz);
    return lines;
}

void drawInfoPanel(const std::vector<std::string>& lines) {
    int room = SCREEN_ROWS - PANEL_TOP - 2;
    int shown = std::min<int>(int(lines.size()), room);
    setColor(7, 1, 1);
    auto edge = [](int row, char left, char fill, char right) {
        setCursor(row, 0);
        putString(
            (std::string(1, left) + std::string(SCREEN_COLS - 2, fill) + std::string(1, right)).c_str());
    };
    edge(PANEL_TOP, TOP_LEFT, ACROSS, TOP_RIGHT);
    for (int i = 0; i < shown; ++i) {
        std::string text = lines[size_t(i)].substr(0, TEXT_COLS);
        if (i == shown - 1 && size_t(shown) < lines.size()) text = "...";
        text.resize(TEXT_COLS, ' ');
        // A NUL byte would end the line early: it shows as a blank.
        std::replace(text.begin(), text.end(), '\0', ' ');
        edge(PANEL_TOP + 1 + i, DOWN, ' ', DOWN);
        setCursor(PANEL_TOP + 1 + i, 2);
        putString(text.c_str());
    }
    edge(PANEL_TOP + 1 + shown, BOTTOM_LEFT, ACROSS, BOTTOM_RIGHT);
}
