// Helpers for tests that build movie files: a scratch directory, whole-file
// reads and writes, little-endian field encoders and a recognisable movie.
#pragma once
#include <cstdint>
#include <string>

#include "movie/reader.h"

// A fresh directory under $TMPDIR (or /tmp), removed with its contents on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The path of `name` inside the directory.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};

// The whole contents of `path`; fails the current test if it cannot be read.
std::string readWholeFile(const std::string& path);
// Replaces `path` with `bytes`; fails the current test if it cannot be written.
void writeWholeFile(const std::string& path, const std::string& bytes);

// Appends little-endian fields as they appear in a movie file.
void appendI32(std::string& out, int32_t v);
void appendI16(std::string& out, int16_t v);

// A movie of `frameCount` frames whose every cell differs by frame, column and
// row (character, colours and bright flag), with two cues and both string
// tables holding text and null entries. `seed` varies the contents.
MovieData sampleMovie(int32_t frameCount, uint32_t width, uint32_t height, uint8_t seed = 0);
