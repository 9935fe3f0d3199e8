// The files the viewer was asked to open: each opened by what it is (a movie,
// ANSI art, a recording or a description, made into a movie in memory), a
// list of them built from the FILE arguments and folders, and the failures
// to report once the terminal is restored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/input.h"
#include "import/source.h"

class Movie;

// What is known of the file the movie shown came from.
struct OpenedFile {
    std::string name; // as given, or as a folder's entry
    SourceKind kind = SourceKind::Movie;
    uint64_t bytes = 0;
    std::vector<std::string> warnings;
    std::string packDiz = {}; // an archive entry's pack's FILE_ID.DIZ (its start), when it has one
    std::string shown = {};   // how a list names it (see shownName)
};

// Opens the file `name` into `target` as `settings` say: recognised, then
// made into a movie. A name that does not exist and whose last component has
// no extension is tried again with ".cmv". On failure `target` is unchanged
// and `message` is "NAME: REASON", naming the file the reason is about.
bool openFile(Movie& target, const std::string& name, const ImportSettings& settings, OpenedFile& opened,
              std::string& message);
// The same for a list's entry, whose address is known: no name is split again.
bool openFile(Movie& target, const SourceAddress& address, const ImportSettings& settings, OpenedFile& opened,
              std::string& message);

// What listing folders and packs found.
struct Listing {
    std::vector<SourceAddress> entries;
    size_t leftOut = 0;                      // files not listed: past a pack's limits, or lost to damage
    std::vector<std::string> notes;          // "PACK: REASON" for what was left out, and packs that failed
    std::map<std::string, std::string> dizs; // each pack's FILE_ID.DIZ (its start), by the pack's file
};

// The files of the folder `folder` that may be recognised, or are named
// ".cmv", by name (byte order), as paths "folder/name", each judged by its name and a look at its
// first bytes (mayBeSource), so that listing never reads a file whole; an
// archive gives its entries in its place (see archiveEntries). Hidden files
// and subfolders are left out. False with `why` when the folder cannot be read.
bool folderEntries(const std::string& folder, Listing& listing, std::string& why);

// The entries of the archive `archive` (or, given `bytes`, of those bytes
// named `archive`) that may be recognised, walked once and sorted by name
// (duplicates in archive order, each addressed by its place); entries that
// cannot be read (encrypted, too large, cut off, compressed for an outside
// program) are kept with their reason, to be skipped when reached; archives
// inside are left out. Past MAX_PACK_ENTRIES the rest are counted in
// `leftOut`. False with `why` when the archive cannot be read.
bool archiveEntries(const std::string& archive, Listing& listing, std::string& why,
                    const std::string_view* bytes = nullptr);

// How a list shows `address`: its name without its folders, or for an
// archive's entry "ARCHIVE/NAME" with NAME escaped as outside text.
std::string shownName(const SourceAddress& address);
// The address whole, with an archive entry's NAME escaped as shownName does.
std::string shownPath(const SourceAddress& address);
// The address of the name `name`: a file, or "ARCHIVE/ENTRY" (see splitArchivePath).
SourceAddress addressOf(const std::string& name);

// Whether the file `path` is an archive to list: one libarchive reads that
// does not look like a source of ours. One that cannot be read at all counts, with `why`.
bool isPack(const std::string& path, std::string& why);

// A status line message for `warnings`: the first, and how many more there are.
std::string warningsMessage(const std::vector<std::string>& warnings);

// The files named on the command line, folders expanded, and which one is shown.
class Playlist {
  public:
    // A list of `names`: each a file ("-" standard input, which may be an
    // archive), a folder that gives its recognised files, or an archive that
    // gives its entries. A folder or archive that cannot be read, or holds no
    // file the viewer recognises, counts as a failure of its own, and so do
    // the entries a pack leaves out.
    void build(const std::vector<std::string>& names);
    size_t size() const { return entries_.size(); }
    // Whether a list is open: several files, or a folder.
    bool isList() const { return list_; }
    // The position shown, from 0, if a list entry is shown.
    std::optional<size_t> position() const { return position_; }
    // Opens the first entry at `from` or after it (before it, for a negative
    // `direction`) that opens, skipping and recording those that fail. True
    // when one opened; `message` then holds the warnings or the first
    // failure's reason, else the reason of the first failure.
    bool openFrom(Movie& target, size_t from, int direction, const ImportSettings& settings,
                  std::string& message);
    // Moves to the next (+1) or previous (-1) entry that opens; false, with
    // the movie unchanged, when there is none.
    bool step(Movie& target, int direction, const ImportSettings& settings, std::string& message);
    // Marks the shown movie as one that did not come from the list; the
    // next step moves from the entry shown last.
    void leave() { position_.reset(); }
    // The file shown, when it came from the list or `setOpened`.
    const std::optional<OpenedFile>& opened() const { return opened_; }
    void setOpened(OpenedFile file) { opened_ = std::move(file); }
    // "3/41 name" for the entry shown (see shownName), then "(2 skipped)"
    // when entries failed to open, cannot be read or were left out of a
    // pack, or just the name of a file opened from outside the list; empty
    // when no list is open. Made without a system call.
    std::string fileLine() const;
    // Each failure once, as "NAME: REASON", in the order they happened.
    const std::vector<std::string>& failures() const { return failures_; }
    // Records a failure "NAME: REASON" unless it was recorded before.
    void recordFailure(const std::string& message);

  private:
    std::vector<SourceAddress> entries_;
    std::map<std::string, std::string> dizs_; // each pack's FILE_ID.DIZ, by the pack's file
    size_t leftOut_ = 0;                      // files left out of packs
    bool list_ = false;
    std::optional<size_t> position_;
    size_t lastPosition_ = 0; // the entry shown last
    std::optional<OpenedFile> opened_;
    std::vector<std::string> failures_;
    std::vector<bool> skipped_; // by entry: it failed to open
};
