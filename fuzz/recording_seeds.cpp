// Writes the recording fuzzer's seed corpus into the directory given: small
// asciicast v2 and v3 recordings of every event type and a short ttyrec, each
// behind the first byte that picks its kind, with output that saves and
// restores the cursor across screens, erases in reverse and asks for a size;
// and the findings of earlier runs: CSI sequences of more parameters than
// the emulator holds, and wide glyphs on a terminal one column wide, reached
// by the header, a version 2 or 3 resize and a ttyrec's size request.
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Writes `bytes` to `dir`/`name`; false on failure.
bool writeSeed(const std::string& dir, const char* name, const std::string& bytes) {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A ttyrec record: seconds, microseconds and length, little-endian, then the bytes.
std::string ttyrecRecord(uint32_t sec, uint32_t usec, const std::string& data) {
    std::string r;
    for (uint32_t v : {sec, usec, uint32_t(data.size())})
        for (int i = 0; i < 4; ++i) r += char(v >> (8 * i));
    return r + data;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: recording_seeds DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::string cast = "\x02{\"version\": 2, \"width\": 20, \"height\": 5, \"idle_time_limit\": 1.5, "
                       "\"duration\": 4}\n"
                       "[0.1, \"o\", \"\\u001b[1;31mhi\\r\\n\\u263a\"]\n"
                       "[0.5, \"i\", \"q\"]\n[0.7, \"m\", \"mark\"]\n[1, \"r\", \"30x8\"]\n"
                       "[2, \"x\", \"later\"]\n[3.25, \"o\", \"\\u001b[2J";
    std::string cast3 = "\x02{\"version\": 3, \"term\": {\"cols\": 20, \"rows\": 6, \"type\": \"xterm\"}, "
                        "\"idle_time_limit\": 1.5, \"title\": \"t\"}\n"
                        "# a comment\n"
                        "[0.1, \"o\", \"AAA\\r\\n\\u001b[?1049h\\u001b[4;1HALT\\u001b7\\u001b[?1049h\"]\n"
                        "[0.25, \"o\", \"\\u001b[?1049lBBB\\u001b8\\u001b[7m\\u001b[K\\n\\u001b[J\"]\n"
                        "[0.5, \"i\", \"q\"]\n[0.2, \"m\", \"mark\"]\n[1, \"r\", \"30x8\"]\n"
                        "[2, \"x\", \"0\"]\n[3.25, \"o\", \"\\u001b[2J";
    std::string tty = std::string(1, '\x01') + ttyrecRecord(1700000000, 5, "\x1b[8;30;100t\x1b[H\x1b[44mA") +
                      ttyrecRecord(1700000001, 999999,
                                   "B\r\n\x1b[?1049h\x1b"
                                   "7\x1b[?1047l\x1b"
                                   "8");
    std::string manyParameters = "\x02{\"version\":2,\"width\":80,\"height\":25}\n"
                                 "[0.1,\"o\",\"\\u001b[;;;;;;;;;;;;;;;;1J\"]\n";
    std::string manyColons =
        std::string(1, '\x01') + ttyrecRecord(1, 0, "\x1b[" + std::string(18, ':') + "J");
    bool ok = writeSeed(dir, "asciicast", cast) && writeSeed(dir, "asciicast3", cast3) &&
              writeSeed(dir, "ttyrec", tty) && writeSeed(dir, "csi-parameters-asciicast", manyParameters) &&
              writeSeed(dir, "csi-parameters-ttyrec", manyColons);
    std::string narrow =
        "\x02{\"version\": 2, \"width\": 1, \"height\": 6}\n[0.5, \"o\", \"\xe4\xb8\xad\"]\n";
    std::string narrowResize = "\x02{\"version\": 2, \"width\": 20, \"height\": 6}\n[0.1, \"r\", \"1x6\"]\n"
                               "[0.5, \"o\", \"\\u001b[?7l\\ud83d\\ude00\"]\n";
    std::string narrowResize3 = "\x02{\"version\": 3, \"term\": {\"cols\": 20, \"rows\": 6}}\n"
                                "[0.1, \"r\", \"1x6\"]\n[0.5, \"o\", \"\\uff21\"]\n";
    std::string narrowTty = std::string(1, '\x01') + ttyrecRecord(1, 0, "\x1b[8;6;1t\xe4\n\xb8\xad");
    ok = ok && writeSeed(dir, "narrow-asciicast", narrow) && writeSeed(dir, "narrow-resize", narrowResize) &&
         writeSeed(dir, "narrow-resize3", narrowResize3) && writeSeed(dir, "narrow-ttyrec", narrowTty);
    if (!ok) std::fprintf(stderr, "recording_seeds: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
