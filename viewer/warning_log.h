// The warnings of every file the viewer showed, for standard error once the
// terminal is restored.
#pragma once
#include <string>
#include <vector>

#include "viewer/playlist.h"

// Each warning of `file` as "NAME: warning: TEXT", TEXT without the name or
// the word "warning" the importer may have put before it.
std::vector<std::string> warningLines(const OpenedFile& file);

// The warning lines of the files shown so far, each once, in order.
class WarningLog {
  public:
    void note(const OpenedFile& file);
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};
