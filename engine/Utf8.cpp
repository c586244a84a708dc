#include "engine/Utf8.h"

namespace eng {

std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    while (i < n) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // The length of the sequence and the range of its second byte, which rules out
        // overlong forms, surrogates and values above U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            out.push_back(kReplacementCharacter); // a continuation byte or C0, C1, F5 … FF
            ++i;
            continue;
        }
        std::uint32_t cp = lead & (0x7F >> length);
        size_t k = 1;
        for (; k < static_cast<size_t>(length); ++k) {
            if (i + k >= n) {
                break;
            }
            const unsigned char c = byte(i + k);
            const unsigned char lo = k == 1 ? low : 0x80;
            const unsigned char hi = k == 1 ? high : 0xBF;
            if (c < lo || c > hi) {
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (k == static_cast<size_t>(length)) {
            out.push_back(cp);
        } else {
            out.push_back(kReplacementCharacter); // the valid start, cut short, counts once
        }
        i += k;
    }
    return out;
}

} // namespace eng
