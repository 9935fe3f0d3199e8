#include "editor/movie_edits.h"

size_t ValuesChanged::bytes() const {
    size_t n = sizeof(*this) + table1_.entries.capacity() * sizeof(table1_.entries[0]);
    for (const auto& e : table1_.entries)
        if (e) n += e->capacity();
    return n;
}
