#include "movie/movie.h"

#include <algorithm>
#include <cstring>

#include "movie/reader.h"
#include "platform/file.h"

Movie movie;

bool Movie::load(const char* name, std::string* why) {
    clearCues();
    File file;
    // Read-write where the file allows it, as movies have always been opened,
    // else read-only; nothing is ever written either way.
    if (!file.open(name, File::Mode::ReadWriteOrReadOnly, why)) return false;
    FileSource source(file);
    MovieData data;
    ParseError error;
    if (!parseMovie(source, data, &error)) {
        if (why) *why = parseErrorReason(error);
        return false;
    }
    take(std::move(data));
    return true;
}

void Movie::take(MovieData&& data) {
    size_t count = std::min(data.frames.size(), size_t(MAX_FRAMES));
    frameCount = int32_t(count);
    width = data.width;
    height = data.height;
    std::memcpy(frames, data.frames.data(), count * sizeof(Frame));
    cues = std::move(data.cues);
    stringTable1 = std::move(data.stringTable1);
    stringTable2 = std::move(data.stringTable2);
}
