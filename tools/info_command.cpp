/*
 * Prints a readable report for each file given to `cmvtool info`: header fields, the cue table,
 * both string tables, metadata and markers from string table 1, and playback length. infoCommand
 * loads each operand through loadMovie, which also reports the source kind, and passes the movie
 * to describeMovie. describeMovie builds the whole report as one string, with duration and
 * describeTable supplying its last line and its two table listings. A file that fails to load is
 * skipped and only raises the exit status.
 */
#include "tools/commands.h"

#include <algorithm>
#include <cstdio>

#include "import/source.h"
#include "movie/markers.h"
#include "movie/timeline.h"
#include "platform/safe_text.h"

namespace {

const char* const INFO_HELP = R"(usage: cmvtool info FILE...

Prints each FILE under a "file:" line, then, for anything but a movie, a
"kind:" line (ANSI art, a recording or a description is made into a movie in
memory exactly as the viewer makes it). Then the movie's header and frame
count, its cue table (frame, start, end, aux0-aux2, flags, and a note on cues
the viewer never draws), both string tables, the title, author, group, date,
comment and command entries ("title=...") of string table 1, and how long the
timeline plays, in 10 ms ticks and in seconds. A blank line separates the
files.
exit status: the worst of the files: 0 shown, 1 not a valid movie, nor
anything the viewer opens, 2 usage or I/O error
)";

// How long playback runs, and why: it stops one tick after the last cue ends.
std::string duration(const MovieData& movie) {
    int64_t ticks = ticksPlayed(movie);
    std::string out = counted(uint64_t(ticks), "tick", "ticks") + " (" + tickSeconds(ticks) + " s): ";
    // latest starts at -1, so a movie with no cues, or only cues ending before tick 0, takes the
    // early return below.
    int64_t latest = -1;
    for (const Cue& c : movie.cues) latest = std::max<int64_t>(latest, c.end);
    if (latest < 0) return out + "no cue ends at tick 0 or later, so playback runs one tick";
    out += "the last cue ends at tick " + std::to_string(latest);
    // Example: cues ending at 99 and 250 give latest 250. When ticksPlayed reports 251 this
    // wording is used, and any other count takes the last one.
    if (ticks == latest + 1) return out + ", the largest tick there is, where playback stops";
    return out + ", and playback runs one tick past it";
}

void describeTable(std::string& out, const char* title, const StringTable& table) {
    out += std::string(title) + ": " + counted(table.entries.size(), "entry", "entries") + "\n";
    for (size_t i = 0; i < table.entries.size(); ++i) {
        char index[24];
        // The index is right-aligned in six places and followed by two spaces, matching the width
        // of the cue table's first column.
        std::snprintf(index, sizeof index, "%6zu  ", i);
        const auto& e = table.entries[i];
        out += index;
        // An absent entry prints as (empty), unlike a present empty string, which prints as a pair
        // of quotes.
        if (e) {
            out += '"';
            out += safeText(*e);
            out += '"';
        } else {
            out += "(empty)";
        }
        out += '\n';
    }
}

} // namespace

std::string describeMovie(const MovieData& movie, uint64_t fileBytes) {
    std::string out;
    out += "size: " + counted(fileBytes, "byte", "bytes") + "\n";
    out += "frame count: " + std::to_string(movie.frameCount) + "\n";
    out += "width: " + std::to_string(movie.width) + "\n";
    out += "height: " + std::to_string(movie.height) + "\n";
    out += "cues: " + std::to_string(movie.cues.size()) + "\n";
    // The header's column widths follow the snprintf widths below, and it is printed only when at
    // least one cue row follows.
    if (!movie.cues.empty()) out += "     #  frame       start         end   aux0   aux1   aux2  flags\n";
    for (size_t i = 0; i < movie.cues.size(); ++i) {
        const Cue& c = movie.cues[i];
        char line[128];
        std::snprintf(line, sizeof line, "%6zu %6d %11d %11d %6d %6d %6d  0x%04X", i, c.frame, c.start, c.end,
                      c.aux0, c.aux1, c.aux2, unsigned(c.flags));
        out += line;
        // Flags print in hex, and the blanks bit is also spelled out; cueNote adds a parenthesised
        // note only when it returns text.
        if (c.flags & CUE_SKIP_BLANKS) out += " blanks";
        std::string note = cueNote(movie, c);
        if (!note.empty()) out += " (" + note + ")";
        out += "\n";
    }
    describeTable(out, "string table 1", movie.stringTable1);
    describeTable(out, "string table 2", movie.stringTable2);
    for (const auto& [key, value] : movieMetadata(movie.stringTable1))
        out += key + ": \"" + safeText(value) + "\"\n";
    std::vector<Marker> markers = movieMarkers(movie.stringTable1);
    if (!markers.empty()) out += "markers: " + std::to_string(markers.size()) + "\n";
    for (const Marker& m : markers) {
        char tick[40];
        // Each marker line shows its tick right-aligned in 11 places, then its time in seconds,
        // then its quoted label.
        std::snprintf(tick, sizeof tick, "%11lld  %ss", static_cast<long long>(m.tick),
                      tickSeconds(m.tick).c_str());
        out.append(tick).append("  \"").append(safeText(m.label)).append("\"\n");
    }
    out += "duration: " + duration(movie) + "\n";
    return out;
}

int infoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedArgs parsed;
    std::string why;
    if (!parseArgs(args, {}, parsed, why)) return usageError("info", why, err);
    if (parsed.help) return out << INFO_HELP, EXIT_OK;
    if (parsed.operands.empty()) return usageError("info", "expected a movie file", err);
    // The exit status is the largest status of any failed file, so one unreadable file among valid
    // ones still makes the command fail.
    int worst = EXIT_OK;
    bool first = true;
    for (const std::string& file : parsed.operands) {
        MovieData movie;
        uint64_t bytes = 0;
        SourceKind kind = SourceKind::Movie;
        if (int status = loadMovie("info", file, movie, bytes, err, nullptr, &kind)) {
            worst = std::max(worst, status);
            continue;
        }
        // A blank line goes before every shown file after the first. first changes only after a
        // successful load, so a failed first file leaves no leading blank line.
        out << (first ? "" : "\n") << "file: " << safeText(file) << "\n";
        // The kind line appears only for sources that were turned into a movie in memory.
        if (kind != SourceKind::Movie) out << "kind: " << sourceKindName(kind) << "\n";
        out << describeMovie(movie, bytes);
        first = false;
    }
    return worst;
}
