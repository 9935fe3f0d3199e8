#include "viewer/side_lines.h"

#include <utility>
#include <vector>

namespace {

std::optional<SideLine> progressLine;
std::optional<SideLine> fileLine;

// Hands the lines that are set to the layout, in their order.
void showLines() {
    std::vector<SideLine> lines;
    if (progressLine) lines.push_back(*progressLine);
    if (fileLine) lines.push_back(*fileLine);
    setLinesBelow(std::move(lines));
}

} // namespace

void setProgressLine(std::optional<SideLine> line) {
    progressLine = std::move(line);
    showLines();
}

void setFileLine(std::optional<SideLine> line) {
    fileLine = std::move(line);
    showLines();
}
