// make_seeds DIR: writes the fuzzer's seed corpus, small movie files made by
// our own writer, covering every section of the format.
#include <cstdio>
#include <string>

#include "movie/writer.h"
#include "platform/file.h"

namespace {

// Writes `data` as DIR/NAME; exits with a message on failure.
void seed(const std::string& dir, const char* name, const std::string& bytes) {
    std::string why;
    // Any failure ends the whole program with status 1, so a partial corpus is never reported as
    // success.
    if (!writeFileAtomically(dir + "/" + name, bytes, &why)) {
        std::fprintf(stderr, "make_seeds: %s\n", why.c_str());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    std::string dir = argv[1];

    // A default movie with no frames, cues or strings.
    MovieData empty;
    seed(dir, "empty", serializeMovie(empty));

    MovieData full;
    full.frameCount = 1;
    // The declared size is 40 x 10 although every one of the 80 x 25 cells is filled.
    full.width = 40;
    full.height = 10;
    full.frames.resize(1);
    // Letters cycle A to Z along each diagonal; foreground follows the column, background the row,
    // and odd columns are bright.
    for (int col = 0; col < SCREEN_COLS; ++col)
        for (int row = 0; row < SCREEN_ROWS; ++row)
            full.frames[0].at(row, col) = {uint8_t('A' + (col + row) % 26), uint8_t(col % 8),
                                           uint8_t(row % 8), uint8_t(col & 1)};
    Cue shown;
    shown.start = 1;
    shown.end = 20;
    shown.flags = CUE_SKIP_BLANKS;
    Cue hidden;
    // A cue on frame -1, a form the description fuzzer also accepts.
    hidden.frame = -1;
    hidden.start = 5;
    hidden.end = 9;
    full.cues = {shown, hidden};
    // The nullopt entry between two strings exercises an absent string-table entry.
    full.stringTable1.entries = {std::string("title"), std::nullopt, std::string("x")};
    full.stringTable2.entries = {std::string("credits\xb0\xdb")};
    seed(dir, "one-frame", serializeMovie(full));

    // Cues and strings with no frames at all, repeating a cue to give the table a duplicate.
    MovieData cuesOnly;
    cuesOnly.cues = {shown, hidden, shown};
    cuesOnly.stringTable2.entries = {std::nullopt, std::string("ab")};
    seed(dir, "cues-and-strings", serializeMovie(cuesOnly));
    return 0;
}
