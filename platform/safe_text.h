// Text that came from outside the program (file contents and names, a movie's
// strings, metadata, typed names) made safe to write to a terminal or a log.
#pragma once
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// `text` with every control byte (C0 but newline when `keepNewlines`, DEL,
// C1) and every byte that starts no valid UTF-8 character written as a
// visible escape "\xHH" (two upper-case hex digits); a backslash is kept as
// it is. Valid UTF-8 characters other than C1 controls pass unchanged, so the
// result is valid UTF-8 and holds no raw control byte, and safeText of it is
// itself.
std::string safeText(std::string_view text, bool keepNewlines = false);

// A text stream whose every byte reaches `target` through safeText (newlines
// kept), a line at a time: messages written to it are safe whatever they
// quote. What is left of a line goes on flush and on destruction.
class SafeTextStream : public std::ostream {
  public:
    explicit SafeTextStream(std::ostream& target);
    ~SafeTextStream() override;
    SafeTextStream(const SafeTextStream&) = delete;
    SafeTextStream& operator=(const SafeTextStream&) = delete;

  private:
    class Buffer : public std::streambuf {
      public:
        explicit Buffer(std::ostream& target) : target_(target) {}
        int sync() override;

      protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;

      private:
        bool passLines(bool all);
        std::ostream& target_;
        std::string pending_;
    };
    Buffer buffer_;
};
