// A scratch directory for a benchmark's files, removed with them at exit.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

class ScratchDir {
  public:
    // Creates a fresh directory under $TMPDIR (or /tmp); aborts if it cannot.
    ScratchDir() {
        const char* base = std::getenv("TMPDIR");
        dir_ = std::string(base && *base ? base : "/tmp") + "/cellcine-bench-XXXXXX";
        if (!mkdtemp(dir_.data())) std::abort();
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // The path of `name` inside the directory.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
};
