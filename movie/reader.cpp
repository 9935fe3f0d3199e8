#include "movie/reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/file.h"

bool MemorySource::read(void* dst, size_t n) {
    if (n > size_ - offset_) {
        offset_ = size_;
        return false;
    }
    if (n) std::memcpy(dst, data_ + offset_, n);
    offset_ += n;
    return true;
}

bool ByteSource::skip(uint64_t n) {
    uint8_t scratch[4096];
    while (n > 0) {
        size_t piece = size_t(std::min<uint64_t>(n, sizeof scratch));
        if (!read(scratch, piece)) return false;
        n -= piece;
    }
    return true;
}

bool MemorySource::skip(uint64_t n) {
    if (n > size_ - offset_) {
        offset_ = size_;
        return false;
    }
    offset_ += n;
    return true;
}

FileSource::FileSource(File& file) : file_(file), buffer_(64 * 1024) {}

uint64_t FileSource::size() const { return file_.size(); }

bool FileSource::skip(uint64_t n) {
    size_t fromBuffer = size_t(std::min<uint64_t>(n, bufferLen_ - bufferPos_));
    bufferPos_ += fromBuffer;
    offset_ += fromBuffer;
    n -= fromBuffer;
    if (n == 0) return true;
    if (n > remaining()) return false;
    bufferPos_ = bufferLen_ = 0;
    if (!file_.seek(offset_ + n)) return false;
    offset_ += n;
    return true;
}

bool FileSource::read(void* dst, size_t n) {
    // An empty section (no cues, no frames) may come with a null `dst`.
    if (n == 0) return true;
    auto* out = static_cast<uint8_t*>(dst);
    size_t fromBuffer = std::min(n, bufferLen_ - bufferPos_);
    std::memcpy(out, buffer_.data() + bufferPos_, fromBuffer);
    bufferPos_ += fromBuffer;
    offset_ += fromBuffer;
    out += fromBuffer;
    n -= fromBuffer;
    if (n == 0) return true;
    if (n >= buffer_.size()) {
        if (!file_.readExact(out, n)) return false;
        offset_ += n;
        return true;
    }
    size_t want = size_t(std::min<uint64_t>(buffer_.size(), std::max<uint64_t>(remaining(), n)));
    if (!file_.readExact(buffer_.data(), want)) return false;
    bufferLen_ = want;
    std::memcpy(out, buffer_.data(), n);
    bufferPos_ = n;
    offset_ += n;
    return true;
}

namespace {

// Decodes little-endian integers from raw bytes.
uint32_t u32At(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16At(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Parsing state: the source and where to report a failure.
struct Parser {
    ByteSource& src;
    ParseError* error;

    // Records a rejection of `field` at `offset`; always returns false.
    bool fail(const std::string& field, uint64_t offset, const std::string& message) {
        if (error) *error = {field, offset, message};
        return false;
    }

    // Fails unless `needed` bytes for `what` remain after the current offset.
    bool need(const std::string& what, uint64_t needed) {
        uint64_t left = src.remaining();
        if (needed <= left) return true;
        return fail(what, src.offset(),
                    "file ends inside " + what + ": needs " + std::to_string(needed) + " bytes but only " +
                        std::to_string(left) + " remain");
    }

    // Reads `n` bytes for `what`, failing if the file is shorter.
    bool bytes(const std::string& what, void* dst, size_t n) {
        if (!need(what, n)) return false;
        if (src.read(dst, n)) return true;
        return fail(what, src.offset(), "read of " + what + " failed");
    }

    // Reads a little-endian 32-bit field `what` into `v`.
    bool i32(const std::string& what, int32_t& v) {
        uint8_t b[4];
        if (!bytes(what, b, 4)) return false;
        v = int32_t(u32At(b));
        return true;
    }

    // Reads a little-endian 16-bit field `what` into `v`.
    bool i16(const std::string& what, int16_t& v) {
        uint8_t b[2];
        if (!bytes(what, b, 2)) return false;
        v = int16_t(u16At(b));
        return true;
    }

    // Reads a count of records of at least `recordBytes` each and checks
    // that it is not negative and that the rest of the file could hold it.
    bool count(const std::string& what, int32_t& n, uint64_t recordBytes) {
        uint64_t at = src.offset();
        if (!i32(what, n)) return false;
        if (n < 0) return fail(what, at, what + " " + std::to_string(n) + " is negative");
        uint64_t needed = uint64_t(n) * recordBytes;
        if (needed > src.remaining())
            return fail(what, at,
                        what + " " + std::to_string(n) + " needs " + std::to_string(needed) +
                            " bytes but only " + std::to_string(src.remaining()) + " remain after it");
        return true;
    }

    // Reads string table `name` into `table`; entries of length 0 or less are null.
    bool table(const std::string& name, StringTable& table) {
        int32_t n;
        if (!count(name + " count", n, 2)) return false;
        table.entries.assign(size_t(n), std::nullopt);
        for (int32_t i = 0; i < n; ++i) {
            std::string entry = name + " entry " + std::to_string(i);
            int16_t len;
            if (!i16(entry + " length", len)) return false;
            if (len <= 0) continue;
            std::string text(size_t(len), '\0');
            if (!bytes(entry + " text", text.data(), text.size())) return false;
            table.entries[size_t(i)] = std::move(text);
        }
        return true;
    }
};

} // namespace

namespace {

// Parses the whole movie; may throw std::bad_alloc for a huge but
// well-formed file.
bool parseAll(Parser& p, MovieData& out) {
    int32_t frameCount, width, height;
    if (!p.i32("frame count", frameCount)) return false;
    if (frameCount < 0 || frameCount > MAX_FRAMES)
        return p.fail("frame count", 0,
                      "frame count " + std::to_string(frameCount) + " is outside 0-" +
                          std::to_string(MAX_FRAMES));
    if (!p.i32("width", width) || !p.i32("height", height)) return false;
    if (!p.need("frames", uint64_t(frameCount) * FRAME_BYTES)) return false;
    out.frames.resize(size_t(frameCount));
    if (!p.bytes("frames", out.frames.data(), out.frames.size() * FRAME_BYTES)) return false;

    int32_t cueCount;
    if (!p.count("cue count", cueCount, CUE_BYTES)) return false;
    std::vector<uint8_t> raw(size_t(cueCount) * CUE_BYTES);
    if (!p.bytes("cues", raw.data(), raw.size())) return false;
    out.cues.resize(size_t(cueCount));
    for (size_t i = 0; i < out.cues.size(); ++i) {
        const uint8_t* r = raw.data() + i * CUE_BYTES;
        out.cues[i] = {int16_t(u16At(r)),      int32_t(u32At(r + 2)),  int32_t(u32At(r + 6)),
                       int16_t(u16At(r + 10)), int16_t(u16At(r + 12)), int16_t(u16At(r + 14)),
                       u16At(r + 16)};
    }
    if (!p.table("string table 1", out.stringTable1) || !p.table("string table 2", out.stringTable2))
        return false;
    out.frameCount = frameCount;
    out.width = uint32_t(width);
    out.height = uint32_t(height);
    return true;
}

} // namespace

bool parseMovie(ByteSource& source, MovieData& out, ParseError* error) {
    Parser p{source, error};
    try {
        return parseAll(p, out);
    } catch (const std::bad_alloc&) {
        // Counts are bounded by the file's size, but a file of millions of
        // tiny records can still ask for more memory than the machine has.
        return p.fail("memory", source.offset(), "not enough memory to hold the file's contents");
    }
}

std::string parseErrorReason(const ParseError& error) {
    return (error.message.empty() ? error.field : error.message) + " at byte offset " +
           std::to_string(error.offset);
}
