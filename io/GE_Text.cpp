/*
 * Passes captions through unchanged and converts between wide and byte strings one unit at a time.
 */
#include "io/GE_Text.h"

int GBKToUTF8(std::string&, const char*, const char*) {
    return 0;
}

const char* GBKToUTF(std::string& text) {
    GBKToUTF8(text, "gbk", "utf-8");
    return text.c_str();
}

std::string GE_U2A(const std::wstring& s) {
    std::string out;
    out.reserve(s.size());
    for (wchar_t c : s) {
        // 0x4E2D becomes 0x2D, so only values up to 255 survive the round trip.
        out.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
    }
    return out;
}

std::wstring GE_A2U(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    for (char c : s) {
        // Without the unsigned step, a signed char 0xE9 would widen to a negative value instead of
        // 233.
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return out;
}
