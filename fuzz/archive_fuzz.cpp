// Any bytes as an archive: listed, then every entry read by its name. Nothing
// may crash, and no entry may come back larger than the 64 MiB limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "import/archive.h"
#include "import/source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ArchiveListing listing;
    std::string why;
    if (!listArchiveBytes(bytes, 4096, listing, why)) return 0;
    if (listing.diz.size() > MAX_DIZ_BYTES || listing.entries.size() > MAX_PACK_ENTRIES) std::abort();
    for (const ArchiveEntry& e : listing.entries) {
        if (e.head.size() > 4096) std::abort();
        std::string out;
        if (readArchiveEntryBytes(bytes, e.name, out, why, e.place) && out.size() > MAX_SOURCE_BYTES)
            std::abort();
        if (out.size() > MAX_SOURCE_BYTES + 1) std::abort();
    }
    return 0;
}
