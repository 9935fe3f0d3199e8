// Writes the archive fuzzer's seed corpus into the directory given: a small
// pack in each format our own code writes, with a sub-folder, a FILE_ID.DIZ
// and an archive inside.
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
    for (const auto& [name, kind] : kinds) {
        std::string bytes = makeArchive(kind, pack);
        std::FILE* f = std::fopen((std::string(argv[1]) + "/" + name).c_str(), "wb");
        if (!f || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
            std::fclose(f) != 0)
            return 1;
    }
    return 0;
}
