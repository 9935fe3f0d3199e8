// The bytes of one source, whatever holds them: a named file, standard input
// ("-"), or an entry of an archive named as "ARCHIVE/ENTRY" (the part of the
// path that ends in a file is the archive; the rest names the entry). Each is
// opened and read once; recognition and the importers then work on the bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "import/archive.h"
#include "import/source_cap.h"

class ByteSource;

// The name that reads standard input.
inline constexpr const char* STDIN_NAME = "-";

// The bytes of a source and the name it was given by.
struct Input {
    std::string name;
    std::string bytes;
};

// Reads the source `name` whole into `input` (at most MAX_SOURCE_BYTES; a
// larger one is refused without being read through). Standard input (never a
// terminal, which would wait for typing) is read
// once; later reads of "-" give the same bytes. On failure sets `why`:
// "no such file" for a name that names nothing.
bool readInput(const std::string& name, Input& input, std::string& why);
// The same, but a named file is first offered to `first` as it is read from
// disk, through the same open: when `first` takes it (returns true), the file
// is not read into `input` and `taken` is set. A movie is so read straight into its frames.
bool readInput(const std::string& name, Input& input, std::string& why,
               const std::function<bool(ByteSource&)>& first, bool& taken);

// Where a source's bytes are, split once: a file (or "-"), or an entry of
// an archive (a file, or "-" whose bytes are an archive).
struct SourceAddress {
    std::string file;         // the file, or the archive that holds the entry
    std::string entry = {};   // the entry's name in the archive; empty for a file
    size_t place = ANY_PLACE; // the entry's place in the archive, when a listing found it
    std::string problem = {}; // why it cannot be read, when a listing found that out
    bool inArchive() const { return !entry.empty(); }
    // "FILE" or "ARCHIVE/ENTRY".
    std::string whole() const { return inArchive() ? file + "/" + entry : file; }
};

// Reads the source at `address` as readInput reads a name: an entry by its
// place when known, and refused at once with its known problem.
bool readInput(const SourceAddress& address, Input& input, std::string& why);

// Standard input's bytes, read (once) as readInput reads "-"; they last
// until the program ends. On failure sets `why`.
bool standardInput(std::string_view& bytes, std::string& why);

// Splits "ARCHIVE/ENTRY" where a leading part of `name` is a regular file:
// `archive` is that part, `entry` the rest. False when no leading part is a file.
bool splitArchivePath(const std::string& name, std::string& archive, std::string& entry);
