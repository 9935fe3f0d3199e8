// Archives that tests, seeds and benchmarks write themselves: through
// libarchive where it writes the format, and lha byte by byte (libarchive
// reads lha but cannot write it).
#pragma once
#include <string>
#include <utility>
#include <vector>

// Formats written here; the Tar kinds are tar under each compression libarchive undoes itself.
enum class ArchiveKind { Zip, TarGz, SevenZip, Lha, Tar, TarBz2, TarXz, TarLzma, TarZstd, TarLz4, TarZ };

// (name, bytes) pairs, in archive order.
using ArchiveContents = std::vector<std::pair<std::string, std::string>>;

// An archive of `kind` holding `entries`, named in UTF-8 (zip and 7z flag
// them so); with `passphrase`, a zip's entries are encrypted with it. Empty
// when the format cannot be written.
std::string makeArchive(ArchiveKind kind, const ArchiveContents& entries, const std::string& passphrase = "");

// A 7z whose header is encrypted: libarchive refuses it whole.
std::string makeHeaderEncrypted7z();
