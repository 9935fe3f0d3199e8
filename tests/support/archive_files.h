// Archives that tests, seeds and benchmarks write themselves: through
// libarchive where it writes the format, and lha byte by byte (libarchive
// reads lha but cannot write it).
#pragma once
#include <string>
#include <utility>
#include <vector>

// Formats written here.
enum class ArchiveKind { Zip, TarGz, SevenZip, Lha };

// (name, bytes) pairs, in archive order.
using ArchiveContents = std::vector<std::pair<std::string, std::string>>;

// An archive of `kind` holding `entries`; with `passphrase`, a zip's entries
// are encrypted with it. Empty when the format cannot be written.
std::string makeArchive(ArchiveKind kind, const ArchiveContents& entries, const std::string& passphrase = "");
