// Text that came from outside the program (file contents and names, a movie's
// strings, metadata, typed names) made safe to write to a terminal or a log.
#pragma once
#include <string>
#include <string_view>

// `text` with every control byte (C0 but newline when `keepNewlines`, DEL,
// C1) and every byte that starts no valid UTF-8 character written as a
// visible escape "\xHH" (two upper-case hex digits); a backslash is kept as
// it is. Valid UTF-8 characters other than C1 controls pass unchanged, so the
// result is valid UTF-8 and holds no raw control byte.
std::string safeText(std::string_view text, bool keepNewlines = false);
