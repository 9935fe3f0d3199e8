// cmvtool: makes, inspects and exports cellcine movies.
#include <array>
#include <cerrno>
#include <iostream>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/file.h"
#include "tools/commands.h"

namespace {

// A buffered stream over a file descriptor that remembers the first write
// error's errno, so a failure can be reported in words once output ends.
class DescriptorBuf : public std::streambuf {
  public:
    explicit DescriptorBuf(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    // The errno of the first failed write, or 0.
    int error() const { return error_; }

  protected:
    // Makes room by writing the buffer out, then takes `c`.
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    // Writes the buffer out; -1 after any write error.
    int sync() override { return drain() ? 0 : -1; }

  private:
    // Writes out the buffer, retrying short writes; false after any failure.
    bool drain() {
        const char* p = pbase();
        while (!error_ && p < pptr()) {
            ssize_t n = ::write(fd_, p, size_t(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                error_ = n < 0 ? errno : EIO;
            else
                p += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return !error_;
    }

    int fd_;
    int error_ = 0;
    std::array<char, 65536> buffer_{};
};

} // namespace

// Runs the command named on the command line and returns its exit status;
// output that did not reach standard output in full is an I/O error.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    DescriptorBuf stdoutBuf(STDOUT_FILENO);
    std::ostream out(&stdoutBuf);
    int status = runCmvtool(args, out, std::cerr);
    out.flush();
    if (stdoutBuf.error()) {
        std::cerr << "cmvtool: cannot write to standard output: " << errnoReason(stdoutBuf.error()) << "\n";
        return EXIT_USAGE;
    }
    return status;
}
