// The editor, from the viewer: `e` on the open movie and `cellcine --edit FILE`.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "import/source.h"
#include "movie/movie.h"
#include "viewer/playlist.h"

// Edits `target` from frame `frame`, the movie having come from `opened`
// (only a movie file may be saved over). On return `target` holds the
// edited movie, or, when its changes were declined on leaving, the movie as
// it was before or as last saved; `frame` holds the frame the editor showed.
void editShownMovie(Movie& target, uint32_t& frame, const std::optional<OpenedFile>& opened);

// `cellcine --edit FILE`: opens FILE (a new movie when it does not exist),
// reporting a failure on standard error before the terminal is touched,
// then edits it full screen. Returns the exit status.
int editFile(const std::string& path, const ImportSettings& settings);
