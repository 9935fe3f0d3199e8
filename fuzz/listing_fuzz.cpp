// libFuzzer target over the viewer's listing of a pack: any bytes as an
// archive piped in, listed as the viewer lists one (judged entry by entry,
// bounded, sorted), then the first entries read by their place and made
// into movies. Beyond "no crash, no hang, no out-of-bounds access", it
// checks what a listing promises: no more than the limit, every entry
// addressed by its place, and nothing read past the size cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "import/archive.h"
#include "import/recognise.h"
#include "import/source.h"
#include "viewer/playlist.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Listing listing;
    std::string why;
    if (!archiveEntries(STDIN_NAME, listing, why, &bytes)) {
        check(!why.empty());
        return 0;
    }
    check(listing.entries.size() <= MAX_PACK_ENTRIES);
    check(listing.leftOut == 0 || !listing.notes.empty());
    for (const auto& [pack, diz] : listing.dizs) check(pack == STDIN_NAME && diz.size() <= MAX_DIZ_BYTES);
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const SourceAddress& at = listing.entries[i];
        check(at.inArchive() && at.file == STDIN_NAME && at.place != ANY_PLACE);
        if (i > 0) check(listing.entries[i - 1].entry <= at.entry);
        if (i >= 8 || !at.problem.empty()) continue;
        Input input;
        input.name = at.whole();
        if (!readArchiveEntryBytes(bytes, at.entry, input.bytes, why, at.place)) continue;
        check(input.bytes.size() <= MAX_SOURCE_BYTES);
        ImportResult result;
        Recognition r;
        if (!importRecognised(input, ImportSettings{}, result, r)) check(!result.error.empty());
    }
    return 0;
}
