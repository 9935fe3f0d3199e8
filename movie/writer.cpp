/*
 * Serializes a movie as little-endian fields: the header, raw frame bytes, a counted list of
 * fixed-size cues, then two length-prefixed string tables.
 */
#include "movie/writer.h"

#include <algorithm>
#include <cstdint>

namespace {

// Append little-endian fields.
void putU32(std::string& out, uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}
void putU16(std::string& out, uint16_t v) {
    out.push_back(char(v));
    out.push_back(char(v >> 8));
}

// Appends a string table; a null or empty entry is written as length 0.
void putTable(std::string& out, const StringTable& table) {
    putU32(out, uint32_t(table.entries.size()));
    for (const auto& entry : table.entries) {
        // Null and empty entries cannot be told apart once written.
        if (!entry || entry->empty()) {
            putU16(out, 0);
            continue;
        }
        // Longer text cannot be described by the 16-bit length; keep its start.
        size_t n = std::min<size_t>(entry->size(), INT16_MAX);
        putU16(out, uint16_t(n));
        out.append(*entry, 0, n);
    }
}

} // namespace

std::string serializeMovie(const MovieData& data) {
    std::string out;
    out.reserve(HEADER_BYTES + data.frames.size() * FRAME_BYTES + 4 + data.cues.size() * CUE_BYTES + 8);
    putU32(out, uint32_t(data.frameCount));
    putU32(out, data.width);
    putU32(out, data.height);
    // Copies frames.size() * FRAME_BYTES bytes straight from memory, which relies on each Frame
    // occupying exactly FRAME_BYTES.
    out.append(reinterpret_cast<const char*>(data.frames.data()), data.frames.size() * FRAME_BYTES);
    putU32(out, uint32_t(data.cues.size()));
    for (const Cue& c : data.cues) {
        // Signed fields are cast to their unsigned width, so a start of -1 is written as
        // 0xFFFFFFFF.
        putU16(out, uint16_t(c.frame));
        putU32(out, uint32_t(c.start));
        putU32(out, uint32_t(c.end));
        putU16(out, uint16_t(c.aux0));
        putU16(out, uint16_t(c.aux1));
        putU16(out, uint16_t(c.aux2));
        putU16(out, c.flags);
    }
    putTable(out, data.stringTable1);
    putTable(out, data.stringTable2);
    return out;
}
