// The size cap shared by every road that reads a source whole.
#pragma once
#include <cstdint>

// The largest source read whole: a file, standard input or an archive's entry.
inline constexpr uint64_t MAX_SOURCE_BYTES = uint64_t(64) << 20;
