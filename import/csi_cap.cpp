#include "import/csi_cap.h"

#include <cstring>

namespace {

constexpr unsigned char ESC = 0x1B, CAN = 0x18, SUB = 0x1A, BEL = 0x07, DEL = 0x7F;

bool intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }

} // namespace

bool CsiParameterCap::step(unsigned char c) {
    // Bytes the parser takes the same way in every state.
    if (c == 0 || c == DEL) return true;
    if (c == CAN || c == SUB) {
        state_ = State::Text;
        return true;
    }
    if (c == ESC) {
        // An ESC in a string may start its terminator; anywhere else, and
        // after an ESC in a string, it starts an escape sequence.
        state_ = state_ == State::String ? State::StringEscape : State::Escape;
        return true;
    }
    if (c == BEL && state_ == State::String) {
        state_ = State::Text;
        return true;
    }
    if (c < 0x20) return true; // other C0 controls act and leave the state alone, in a CSI too

    switch (state_) {
    case State::Text:
        if (eightBit_ && (c == 0x90 || c == 0x9D)) state_ = State::String;
        if (eightBit_ && c == 0x9B) state_ = State::CsiLeader;
        return true;
    case State::StringEscape:
        if (c == '\\') {
            state_ = State::Text;
            return true;
        }
        state_ = State::Escape;
        [[fallthrough]];
    case State::Escape:
        // libvterm starts a sequence on '[', 'P' or ']' whatever came
        // between: intermediates, high bytes and C0 controls alike.
        if (c == '[') {
            state_ = State::CsiLeader;
        } else if (c == 'P' || c == ']') {
            state_ = State::String;
        } else if (c >= 0x30 && c < 0x7F) {
            state_ = State::Text;
        }
        return true;
    case State::CsiLeader:
        if (c >= 0x3C && c <= 0x3F) return true;
        state_ = State::CsiParameters;
        separators_ = 0;
        cut_ = false;
        [[fallthrough]];
    case State::CsiParameters:
        if (c >= '0' && c <= '9') return !cut_;
        if (c == ';' || c == ':') {
            if (separators_ == MAX_PARAMETERS - 1) cut_ = true;
            if (cut_) return false;
            ++separators_;
            return true;
        }
        state_ = State::CsiIntermediates;
        [[fallthrough]];
    case State::CsiIntermediates:
        if (!intermediate(c)) state_ = State::Text; // the final byte, or one that spoils the sequence
        return true;
    case State::String:
        if (eightBit_ && c == 0x9C) state_ = State::Text;
        return true;
    }
    return true;
}

std::string_view CsiParameterCap::pass(std::string_view bytes) {
    kept_.clear();
    bool cutAny = false;
    size_t i = 0;
    while (i < bytes.size()) {
        if (state_ == State::Text && !eightBit_) {
            // Text runs to the next ESC untouched.
            const void* esc = std::memchr(bytes.data() + i, ESC, bytes.size() - i);
            size_t end = esc ? size_t(static_cast<const char*>(esc) - bytes.data()) : bytes.size();
            if (cutAny) kept_.append(bytes.substr(i, end - i));
            i = end;
            if (i == bytes.size()) break;
        }
        bool keep = step(static_cast<unsigned char>(bytes[i]));
        if (!keep && !cutAny) {
            kept_.assign(bytes.substr(0, i));
            cutAny = true;
        }
        if (keep && cutAny) kept_ += bytes[i];
        ++i;
    }
    return cutAny ? std::string_view(kept_) : bytes;
}
