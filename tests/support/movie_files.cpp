/*
 * Support code for tests that write and read movie files. TempDir makes a unique directory with
 * mkdtemp and deletes it recursively when destroyed. readWholeFile and writeWholeFile move raw
 * bytes in binary mode and report trouble as a non-fatal test failure. appendI32 and appendI16
 * emit integers low byte first. sampleMovie derives every cell from frame, column, row and seed,
 * then adds two cues and both string tables.
 */
#include "tests/support/movie_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the trailing XXXXXX in place, so on success `pattern` holds the path it
    // created.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/cellcine-test-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot create a scratch directory from " << pattern;
        // A constructor cannot return early with a usable object, so the process stops after
        // recording why.
        std::abort();
    }
    dir_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ignored);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing first flushes the buffer, so a late write error also shows in good().
    out.close();
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

void appendI32(std::string& out, int32_t v) {
    // Converting to uint32_t first keeps the shift defined for negatives: -2 gives the bytes FE FF
    // FF FF.
    for (int i = 0; i < 4; ++i) out.push_back(char(uint32_t(v) >> (8 * i)));
}

void appendI16(std::string& out, int16_t v) {
    out.push_back(char(uint16_t(v)));
    out.push_back(char(uint16_t(v) >> 8));
}

MovieData sampleMovie(int32_t frameCount, uint32_t width, uint32_t height, uint8_t seed) {
    MovieData m;
    m.frameCount = frameCount;
    m.width = width;
    m.height = height;
    m.frames.resize(size_t(frameCount));
    // The character wraps modulo 256. With seed 0, frame 1, column 2, row 0 the cell is {9, 3, 0,
    // 1}.
    for (size_t f = 0; f < m.frames.size(); ++f)
        for (int col = 0; col < SCREEN_COLS; ++col)
            for (int row = 0; row < SCREEN_ROWS; ++row)
                m.frames[f].at(row, col) = {uint8_t(seed + f * 7 + col + row * 3), uint8_t((f + col) % 8),
                                            uint8_t((seed + row) % 8), uint8_t((f + row + col) % 2)};
    Cue shown;
    // A movie with no frames still gets a cue, pointing at frame 0.
    shown.frame = int16_t(frameCount > 0 ? frameCount - 1 : 0);
    shown.start = 3;
    shown.end = 40 + seed;
    shown.aux0 = 1;
    shown.aux1 = -2;
    shown.aux2 = 300;
    shown.flags = CUE_SKIP_BLANKS;
    Cue hidden;
    hidden.frame = -1;
    hidden.start = -5;
    hidden.end = 70000;
    hidden.flags = 0x8002;
    m.cues = {shown, hidden};
    // With seed 12 the text entry is "alpha2"; the second entry is null.
    m.stringTable1.entries = {std::string("alpha") + char('0' + seed % 10), std::nullopt};
    m.stringTable2.entries = {std::string("z")};
    return m;
}
