// Feeds arbitrary bytes to the bitmap-font reader (text and XML forms).
#include "engine/BMFont.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto font = eng::BMFont::parse(text, &error);
    if (font) {
        long sum = 0;
        for (const auto& [id, g] : font->glyphs) {
            sum += g.x + g.width + g.xadvance + font->kerning(id, id);
            if (g.page < 0 || static_cast<size_t>(g.page) >= font->pages.size()) {
                __builtin_trap(); // the reader promised only glyphs on existing pages
            }
        }
        (void)sum;
    }
    return 0;
}
