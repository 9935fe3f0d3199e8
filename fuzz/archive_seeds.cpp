// Writes the archive fuzzer's seed corpus into the directory given: a small
// pack in each format our own code writes, with a sub-folder, a FILE_ID.DIZ
// and an archive inside, and the packs that once hid or broke entries.
#include <cstdio>
#include <string>

#include "tests/support/archive_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: archive_seeds DIR\n");
        return 2;
    }
    const std::string art = "\x1b[1;31mSEED\r\n";
    const ArchiveContents pack = {{"FILE_ID.DIZ", "a seed pack\r\n"},
                                  {"art/one.ans", art},
                                  {"inner.zip", makeArchive(ArchiveKind::Zip, {{"two.ans", art}})}};
    const std::pair<const char*, ArchiveKind> kinds[] = {{"zip", ArchiveKind::Zip},
                                                         {"targz", ArchiveKind::TarGz},
                                                         {"7z", ArchiveKind::SevenZip},
                                                         {"lha", ArchiveKind::Lha}};
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::FILE* f = std::fopen((std::string(argv[1]) + "/" + name).c_str(), "wb");
        return f && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
               std::fclose(f) == 0;
    };
    for (const auto& [name, kind] : kinds)
        if (!write(name, makeArchive(kind, pack))) return 1;
    // The names packs hold: UTF-8, duplicated, behind "./".
    const ArchiveContents names = {{"caf\xc3\xa9.ans", art}, {"twice.ans", art}, {"twice.ans", "2" + art}};
    const ArchiveContents dots = {{"./dot.ans", art}, {"./sub/./x.ans", art}};
    // A solid 7z whose second entry follows one of 64 KiB; entries for outside programs.
    const ArchiveContents solid = {{"block.bin", std::string(64 << 10, 'b')}, {"after.ans", art}};
    const ArchiveContents outside = {
        {"lrz.ans", std::string("LRZI\0\x06", 6) + std::string(16, '\0')},
        {"lzo.ans", std::string("\x89LZO\0\r\n\x1a\n", 9) + std::string(16, '\0')}};
    bool ok = write("names-zip", makeArchive(ArchiveKind::Zip, names)) &&
              write("names-7z", makeArchive(ArchiveKind::SevenZip, names)) &&
              write("dot-names-tar", makeArchive(ArchiveKind::Tar, dots)) &&
              write("solid-7z", makeArchive(ArchiveKind::SevenZip, solid)) &&
              write("hidden-7z", makeHeaderEncrypted7z()) &&
              write("outside-programs-zip", makeArchive(ArchiveKind::Zip, outside));
    return ok ? 0 : 1;
}
