/*
 * Writes the clamped screen area as UTF-8 bytes, or as a CP437 art file with the movie's SAUCE
 * credits.
 */
#include "export/ans_export.h"

#include "import/ansi_writer.h"

std::string exportAns(const MovieData& movie, const Frame& screen, const AnsExportOptions& options,
                      std::vector<std::string>& warnings) {
    ScreenArea area = clampedArea(movie.width, movie.height);
    if (options.utf8) return utf8ScreenBytes(screen, area);
    return ansArtFile(screen, area, artCredits(movie), options.date, warnings);
}
