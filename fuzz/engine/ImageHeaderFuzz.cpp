// Feeds arbitrary bytes to the image header reader and the size check before decoding.
#include "engine/ImageHeader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<eng::ImageHeader> header = eng::ImageHeader::read(data, size);
    std::string problem;
    bool fits = eng::imageFits(data, size, eng::kDefaultMaxImageSide, problem);
    if (header && fits != (header->width <= eng::kDefaultMaxImageSide &&
                           header->height <= eng::kDefaultMaxImageSide)) {
        __builtin_trap(); // the check must agree with the size the header states
    }
    if (!fits && problem.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
