#include "engine/ImageHeader.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace eng {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t be16(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 8 | p[1];
}

std::uint32_t be32(const std::uint8_t* p) {
    return be16(p) << 16 | be16(p + 2);
}

// A JPEG start-of-frame marker (baseline, progressive, lossless …) carries the frame's size;
// C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM, RST0-7, SOI.
bool isStandalone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// Walks the header of PNG or JPEG data. `readAt(offset, buffer, n)` fills n bytes from the
// offset and answers false past the end, so files are read piece by piece and memory in place.
template <class ReadAt> std::optional<ImageHeader> parse(ReadAt readAt) {
    std::uint8_t b[24];
    if (readAt(0, b, 24) && std::memcmp(b, kPngSignature, 8) == 0 &&
        std::memcmp(b + 12, "IHDR", 4) == 0) {
        return ImageHeader{be32(b + 16), be32(b + 20)};
    }
    if (!readAt(0, b, 2) || b[0] != 0xFF || b[1] != 0xD8) {
        return std::nullopt;
    }
    std::size_t at = 2;
    for (;;) {
        if (!readAt(at, b, 1)) {
            return std::nullopt;
        }
        if (b[0] != 0xFF) { // bytes between segments: not a well-formed header
            return std::nullopt;
        }
        do { // fill bytes before a marker
            if (!readAt(++at, b, 1)) {
                return std::nullopt;
            }
        } while (b[0] == 0xFF);
        std::uint8_t marker = b[0];
        ++at;
        if (isStandalone(marker)) {
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA || !readAt(at, b, 2) || be16(b) < 2) {
            return std::nullopt; // the image data or its end before any frame
        }
        std::uint32_t length = be16(b);
        if (isStartOfFrame(marker)) {
            if (length < 7 || !readAt(at + 2, b, 5)) {
                return std::nullopt;
            }
            return ImageHeader{be16(b + 3), be16(b + 1)};
        }
        at += length;
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

std::optional<ImageHeader> ImageHeader::read(const std::uint8_t* data, std::size_t size) {
    return parse([&](std::size_t at, std::uint8_t* out, std::size_t n) {
        if (!data || at > size || n > size - at) {
            return false;
        }
        std::memcpy(out, data + at, n);
        return true;
    });
}

std::optional<ImageHeader> ImageHeader::readFile(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return std::nullopt;
    }
    return parse([&](std::size_t at, std::uint8_t* out, std::size_t n) {
        return at <= static_cast<std::size_t>(LONG_MAX) &&
               std::fseek(file.get(), static_cast<long>(at), SEEK_SET) == 0 &&
               std::fread(out, 1, n, file.get()) == n;
    });
}

bool ImageHeader::fits(int maxSide, std::string& problem) const {
    auto limit = static_cast<std::uint32_t>(maxSide > 0 ? maxSide : 0);
    if (width <= limit && height <= limit) {
        return true;
    }
    problem = "it claims " + std::to_string(width) + "x" + std::to_string(height) +
              " pixels, more than " + std::to_string(limit) + " a side";
    return false;
}

bool imageFits(const std::uint8_t* data, std::size_t size, int maxSide, std::string& problem) {
    std::optional<ImageHeader> header = ImageHeader::read(data, size);
    return !header || header->fits(maxSide, problem);
}

bool imageFileFits(const std::string& path, int maxSide, std::string& problem) {
    std::optional<ImageHeader> header = ImageHeader::readFile(path);
    return !header || header->fits(maxSide, problem);
}

} // namespace eng
