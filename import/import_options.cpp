/*
 * Checks the value of one import option and stores it into `settings`, returning a message for a
 * bad value and "" for a good one. Any name other than --hold, --wrap or --baud is handled as
 * --idle-limit, so callers ask isImportOption first.
 */
#include "import/import_options.h"

#include <cmath>
#include <cstdlib>

bool isImportOption(const std::string& name) {
    return name == "--hold" || name == "--wrap" || name == "--baud" || name == "--idle-limit";
}

std::string takeImportOption(const std::string& name, const std::string& value, ImportSettings& settings) {
    char* end = nullptr;
    if (name == "--hold") {
        long long v = std::strtoll(value.c_str(), &end, 10);
        // A non-zero `*end` means characters trail the number, so "12x" is refused. The empty
        // check is needed because strtoll on "" leaves `end` at the terminator.
        if (value.empty() || *end || v < 1 || v > 1000000)
            return "--hold takes a number of ticks from 1 to 1000000";
        settings.art.hold = int32_t(v);
    } else if (name == "--wrap") {
        if (value != "pc" && value != "terminal") return "--wrap takes pc or terminal";
        settings.art.wrap = value == "pc" ? WrapRule::Pc : WrapRule::Terminal;
    } else if (name == "--baud") {
        long long v = std::strtoll(value.c_str(), &end, 10);
        if (value.empty() || *end || v < MIN_BAUD || v > MAX_BAUD)
            return "--baud takes a number of bits a second from 1 to 100000000";
        // Giving a baud rate also switches how the art is shown to the baud mode.
        settings.art.show = ArtMovieOptions::Show::Baud;
        settings.art.baud = v;
    } else if (value == "none") {
        settings.timing.keepPauses = true;
        settings.timing.idleLimit.reset();
    } else {
        double v = std::strtod(value.c_str(), &end);
        // The isfinite test refuses "inf" and "nan", which strtod accepts.
        if (value.empty() || *end || !std::isfinite(v) || v <= 0)
            return "--idle-limit takes a positive number of seconds, or none";
        settings.timing.keepPauses = false;
        settings.timing.idleLimit = v;
    }
    return "";
}
