// cmvfixture: writes small movie files for the end-to-end tests.
//   cmvfixture OUT [--size W H] [--frames N]
//              [--fill F CH FG BG BRIGHT] [--text F ROW COL FG BG BRIGHT TEXT]
//              [--cue FRAME START END FLAGS] [--string TABLE TEXT]
// CH is a decimal byte. Frames default to zero cells. Options apply in order.
//   cmvfixture --archive zip|targz|tar|7z|lha OUT [NAME=]FILE...
// writes an archive of FILEs, each stored as NAME when given, else as FILE.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "movie/reader.h"
#include "movie/writer.h"
#include "platform/file.h"
#include "tests/support/archive_files.h"

namespace {

[[noreturn]] void usage(const char* why) {
    // Exits with status 2 after the reason; every bad argument and I/O failure ends here.
    std::fprintf(stderr, "cmvfixture: %s\n", why);
    std::exit(2);
}

// Parses argv[i] as an integer or exits with a usage error.
long num(int argc, char** argv, int i) {
    if (i >= argc) usage("missing argument");
    char* end = nullptr;
    // Base 0 takes decimal, 0x hex and leading-0 octal, so "010" is 8; an empty argument or
    // trailing characters are refused.
    long v = std::strtol(argv[i], &end, 0);
    if (!*argv[i] || *end) usage("bad number");
    return v;
}

// cmvfixture --archive KIND OUT [NAME=]FILE...
int writeArchive(int argc, char** argv) {
    // OUT is argv[3]; with no FILE after it the archive has no entries.
    if (argc < 4) usage("usage: cmvfixture --archive zip|targz|tar|7z|lha OUT [NAME=]FILE...");
    std::string kindName = argv[2];
    // Only five kinds are reachable here; usage never returns, so the final Zip only gives the
    // expression a type.
    ArchiveKind kind = kindName == "zip"     ? ArchiveKind::Zip
                       : kindName == "targz" ? ArchiveKind::TarGz
                       : kindName == "7z"    ? ArchiveKind::SevenZip
                       : kindName == "lha"   ? ArchiveKind::Lha
                       : kindName == "tar"   ? ArchiveKind::Tar
                                             : (usage("unknown archive kind"), ArchiveKind::Zip);
    ArchiveContents entries;
    for (int i = 4; i < argc; ++i) {
        std::string arg = argv[i];
        // Splits at the first '=', so "docs/a.txt=/tmp/x" stores /tmp/x as docs/a.txt; a path
        // holding '=' needs a NAME in front.
        size_t eq = arg.find('=');
        std::string name = eq == std::string::npos ? arg : arg.substr(0, eq);
        std::string path = eq == std::string::npos ? arg : arg.substr(eq + 1);
        std::string bytes, why;
        File file;
        if (!file.open(path.c_str(), File::Mode::ReadOnly, &why)) usage(why.c_str());
        // The whole file is read in one readExact of its size.
        bytes.resize(size_t(file.size()));
        if (!file.readExact(bytes.data(), bytes.size())) usage("read failed");
        entries.emplace_back(name, bytes);
    }
    std::string archive = makeArchive(kind, entries);
    std::string why;
    if (archive.empty()) usage("cannot write the archive");
    if (!writeFileAtomically(argv[3], archive, &why)) usage(why.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // --archive is only recognised as the first argument.
    if (argc >= 2 && std::strcmp(argv[1], "--archive") == 0) return writeArchive(argc, argv);
    if (argc < 2) usage("usage: cmvfixture OUT [options]");
    MovieData m;
    // One empty frame by default, so --fill and --text on frame 0 work without --frames.
    m.frameCount = 1;
    m.frames.assign(1, Frame{});
    auto frameAt = [&](long f) -> Frame& {
        if (f < 0 || f >= long(m.frames.size())) usage("frame out of range");
        return m.frames[size_t(f)];
    };
    for (int i = 2; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--size") {
            m.width = uint32_t(num(argc, argv, ++i));
            m.height = uint32_t(num(argc, argv, ++i));
        } else if (opt == "--frames") {
            m.frameCount = int32_t(num(argc, argv, ++i));
            // Replaces every frame with an empty one, so it must come before --fill and --text.
            m.frames.assign(size_t(m.frameCount), Frame{});
        } else if (opt == "--fill") {
            Frame& f = frameAt(num(argc, argv, ++i));
            // Reads CH FG BG BRIGHT from the four arguments after the frame, then steps past them.
            Cell c{uint8_t(num(argc, argv, i + 1)), uint8_t(num(argc, argv, i + 2)),
                   uint8_t(num(argc, argv, i + 3)), uint8_t(num(argc, argv, i + 4))};
            i += 4;
            for (auto& col : f.cells)
                for (auto& cell : col) cell = c;
        } else if (opt == "--text") {
            Frame& f = frameAt(num(argc, argv, ++i));
            int row = int(num(argc, argv, ++i)), col = int(num(argc, argv, ++i));
            uint8_t fg = uint8_t(num(argc, argv, ++i)), bg = uint8_t(num(argc, argv, ++i)),
                    bright = uint8_t(num(argc, argv, ++i));
            if (++i >= argc) usage("missing text");
            // Text stops at the last column; the row is checked only once a character is written,
            // so empty text is never checked.
            for (const char* p = argv[i]; *p && col < SCREEN_COLS; ++p, ++col) {
                if (row < 0 || row >= SCREEN_ROWS || col < 0) usage("text off the frame");
                f.at(row, col) = {uint8_t(*p), fg, bg, bright};
            }
        } else if (opt == "--cue") {
            Cue c;
            c.frame = int16_t(num(argc, argv, ++i));
            c.start = int32_t(num(argc, argv, ++i));
            c.end = int32_t(num(argc, argv, ++i));
            c.flags = uint16_t(num(argc, argv, ++i));
            m.cues.push_back(c);
        } else if (opt == "--string") {
            long table = num(argc, argv, ++i);
            if (++i >= argc) usage("missing text");
            (table == 1 ? m.stringTable1 : m.stringTable2).entries.emplace_back(argv[i]);
        } else {
            usage(("unknown option " + opt).c_str());
        }
    }
    std::string why;
    // The serialized movie replaces OUT, argv[1].
    if (!writeFileAtomically(argv[1], serializeMovie(m), &why)) usage(why.c_str());
    return 0;
}
