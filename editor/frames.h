// Edits of a movie's frame store in which every cue follows the frame it
// shows. Frames are numbered from 0 here; the editor shows them from 1.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "movie/reader.h"

// A blank frame: spaces, light grey on black.
Frame blankFrame();

// Why a frame cannot be added to `movie` ("the movie already has 1000
// frames"), or empty when one can.
std::string frameInsertRefusal(const MovieData& movie);

// Puts `frame` at index `at` (0 to frameCount): the frames from `at` on and
// every cue showing them move one place later. The caller has checked
// frameInsertRefusal.
void insertFrame(MovieData& movie, size_t at, const Frame& frame);

// A frame taken out of the store, with the cues that showed it: enough to
// put both back exactly.
struct RemovedFrame {
    size_t index = 0;
    Frame frame{};
    // The removed cues with their places in the list before removal, ascending.
    std::vector<std::pair<size_t, Cue>> cues;
};

// How many cues show frame `index`.
size_t cuesShowing(const MovieData& movie, size_t index);

// Takes frame `index` out: the cues that showed it go too, and those showing
// later frames move one place earlier. The caller keeps at least one frame.
RemovedFrame removeFrame(MovieData& movie, size_t index);

// Undoes removeFrame: the frame and its cues go back where they were.
void restoreFrame(MovieData& movie, const RemovedFrame& removed);

// Swaps frames `index` and `index + 1` (both in the store), and the cues
// showing them.
void swapFrames(MovieData& movie, size_t index);
