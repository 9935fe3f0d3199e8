// Opening what the user typed at the load prompt, as the command line opens
// a name: a file of any kind the viewer recognises, or a folder or pack as a list.
#pragma once
#include <string>

#include "import/source.h"

class Movie;
class Playlist;

// Opens the name `typed` (see nameToOpen; a leading "~" is the folder `home`)
// into `target`. A file replaces the movie shown and leaves the list; a
// folder or a pack becomes the list, shown from its first file that opens. True when
// something opened; `message` then holds its warnings. On failure `target`
// and `list` are as they were, apart from the failures the list records, and
// `message` is "TYPED: REASON", naming what was typed.
bool openTyped(const std::string& typed, Movie& target, Playlist& list, const ImportSettings& settings,
               std::string& message, const std::string& home);
