// The movie file format: little-endian fields, no magic, no padding.
//   frameCount (i32), width (u32), height (u32),
//   frameCount frames of 8000 bytes, cue count (i32), cues of 18 bytes,
//   string table 1, string table 2: each an i32 count of entries, each entry
//   an i16 length n followed by n bytes when n > 0.
// The parser checks every count against the bytes that remain, so a bad file
// is rejected before anything is allocated for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "movie/movie.h"

class File;

inline constexpr size_t HEADER_BYTES = 12;
inline constexpr size_t CUE_BYTES = 18;

// A whole movie file, parsed.
struct MovieData {
    int32_t frameCount = 0;
    uint32_t width = SCREEN_COLS;
    uint32_t height = SCREEN_ROWS;
    std::vector<Frame> frames; // frameCount frames
    std::vector<Cue> cues;
    StringTable stringTable1;
    StringTable stringTable2;
};

// Why a file was rejected: the field, its byte offset and a sentence.
struct ParseError {
    std::string field;
    uint64_t offset = 0;
    std::string message;
};

// Sequential bytes with a known total size.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads exactly `n` bytes; false if the source ends first.
    virtual bool read(void* dst, size_t n) = 0;
    // Passes over exactly `n` bytes without keeping them; false if the source
    // ends first.
    virtual bool skip(uint64_t n);
    // Bytes consumed so far.
    virtual uint64_t offset() const = 0;
    // Total bytes in the source.
    virtual uint64_t size() const = 0;
    // Bytes not yet consumed (0 if the source shrank).
    uint64_t remaining() const { return size() > offset() ? size() - offset() : 0; }
};

// A ByteSource over memory the caller keeps alive.
class MemorySource final : public ByteSource {
  public:
    MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    bool read(void* dst, size_t n) override;
    bool skip(uint64_t n) override;
    uint64_t offset() const override { return offset_; }
    uint64_t size() const override { return size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// A buffered ByteSource over an open file: large reads go straight through,
// small ones are served from a 64 KiB buffer.
class FileSource final : public ByteSource {
  public:
    explicit FileSource(File& file);
    bool read(void* dst, size_t n) override;
    // Passes over what the buffer holds, then seeks past the rest unread.
    bool skip(uint64_t n) override;
    uint64_t offset() const override { return offset_; }
    uint64_t size() const override;

  private:
    File& file_;
    std::vector<uint8_t> buffer_;
    size_t bufferPos_ = 0;
    size_t bufferLen_ = 0;
    uint64_t offset_ = 0;
};

// The rejection as one sentence: the reader's message, or the field's name
// when there is none, then "at byte offset N".
std::string parseErrorReason(const ParseError& error);

// Parses a whole movie from `source` into `out`. On a malformed or short file
// returns false and, if `error` is given, says why; `out` is then unspecified.
bool parseMovie(ByteSource& source, MovieData& out, ParseError* error);
