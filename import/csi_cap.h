// Terminal output made safe for libvterm 0.1.4's parser, which keeps a CSI
// sequence's parameters in 16 slots and steps past them on a 17th.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Follows the stream as libvterm's parser reads it, across writes, and cuts
// every CSI sequence to its first 16 parameters, as xterm ignores those past
// its limit: the separators and digits past the 16th are left out, the rest
// of the sequence passes. Every other byte passes as it is: text (with any
// number of ';'), escape sequences, OSC and DCS strings.
class CsiParameterCap {
  public:
    // The parameters libvterm 0.1.4 holds for one CSI sequence.
    static constexpr int MAX_PARAMETERS = 16;

    // `eightBitControls`: the parser takes the bytes 0x90, 0x9B and 0x9D as
    // DCS, CSI and OSC, as libvterm does when not in UTF-8 mode.
    explicit CsiParameterCap(bool eightBitControls = false) : eightBit_(eightBitControls) {}

    // The next bytes of the stream as the parser may have them: `bytes`
    // itself when nothing is cut, else a view of a buffer that lasts until
    // the next call.
    std::string_view pass(std::string_view bytes);

  private:
    enum class State { Text, Escape, CsiLeader, CsiParameters, CsiIntermediates, String, StringEscape };

    // Moves the state past byte `c`; false when `c` is a parameter byte to leave out.
    bool step(unsigned char c);

    bool eightBit_;
    State state_ = State::Text;
    int separators_ = 0; // in CsiParameters: the separators kept so far
    bool cut_ = false;   // in CsiParameters: the parameters past the last slot are being left out
    std::string kept_;
};
