/*
 * Turns base64 text into image file bytes and, through decodeEmbeddedImage, into pixels. The text
 * passes base64 first; inflateAll runs just when looksCompressed recognises the leading bytes,
 * otherwise the decoded bytes are taken as the image file. The stated size is checked before
 * Image::decode allocates pixels, and the real size again after it. A stage that fails reports a
 * message and ends the chain, so later stages can rely on non-empty input.
 */
#include "engine/EmbeddedImage.h"

#include "engine/Image.h"
#include "engine/ImageHeader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {

bool base64(std::string_view text, std::vector<std::uint8_t>& out, std::string& error) {
    // Maps a byte to its value 0-63, or -1 for anything outside the alphabet, '=' and whitespace
    // included. Built once, on the first call.
    static const std::array<std::int8_t, 256> table = [] {
        std::array<std::int8_t, 256> t{};
        t.fill(-1);
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) {
            t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
        }
        return t;
    }();
    // Sized first, so that an oversized text is refused before any work on it.
    size_t sextets = 0;
    for (char ch : text) {
        sextets += table[static_cast<unsigned char>(ch)] >= 0;
    }
    if (sextets / 4 * 3 > kMaxEmbeddedImageBytes) {
        error = "it decodes to more than " + std::to_string(kMaxEmbeddedImageBytes >> 20) + " MiB";
        return false;
    }
    // The 2 extra bytes hold a last incomplete group: 7 sextets reserve 3 + 2 bytes. The final
    // resize trims what was not written.
    out.assign(sextets / 4 * 3 + 2, 0);
    size_t n = 0;
    std::uint32_t bits = 0;
    int count = 0; // sextets in `bits`
    bool padded = false;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v') {
            continue;
        }
        if (ch == '=') {
            padded = true;
            continue;
        }
        std::int8_t v = table[ch];
        // Padding may be left out, so "TQ" and "TQ==" both give the single byte 0x4D, but once a
        // '=' was seen no further alphabet character is accepted.
        if (v < 0 || padded) {
            char shown[8];
            std::snprintf(shown, sizeof shown, ch >= 0x20 && ch < 0x7f ? "'%c'" : "0x%02x", ch);
            error = padded && v >= 0 ? "not valid base64: data after the '=' padding at offset " +
                                           std::to_string(i)
                                     : std::string("not valid base64: character ") + shown +
                                           " at offset " + std::to_string(i) + " is not base64";
            return false;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out[n++] = static_cast<std::uint8_t>(bits >> 16);
            out[n++] = static_cast<std::uint8_t>(bits >> 8);
            out[n++] = static_cast<std::uint8_t>(bits);
            bits = 0;
            count = 0;
        }
    }
    // One leftover sextet is 6 bits, less than a byte, so no valid text ends this way.
    if (count == 1) {
        error = "not valid base64: the text is cut short";
        return false;
    }
    // Two leftover sextets are 12 bits: the top 8 are the byte, the low 4 filler. Three are 18
    // bits: two bytes and 2 filler bits.
    if (count == 2) {
        out[n++] = static_cast<std::uint8_t>(bits >> 4);
    } else if (count == 3) {
        out[n++] = static_cast<std::uint8_t>(bits >> 10);
        out[n++] = static_cast<std::uint8_t>(bits >> 2);
    }
    out.resize(n);
    return true;
}

bool looksCompressed(const std::vector<std::uint8_t>& b) {
    if (b.size() >= 2 && b[0] == 0x1f && b[1] == 0x8b) {
        return true; // gzip
    }
    // A zlib header has method 8 in the low nibble, a window code up to 7 in the high one, and a
    // 16-bit value divisible by 31: 0x789C is 30876 = 31 * 996. PNG (0x89) and JPEG (0xFF) files
    // fail on the low nibble.
    return b.size() >= 2 && (b[0] & 0x0f) == 8 && (b[0] >> 4) <= 7 && (b[0] * 256 + b[1]) % 31 == 0;
}

bool inflateAll(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out,
                std::string& error) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) { // 32: accept gzip and zlib headers
        error = "zlib cannot start";
        return false;
    }
    // zlib declares the input pointer non-const but does not write through it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    // One byte past the limit tells "exactly the limit" from "more".
    const size_t cap = kMaxEmbeddedImageBytes + 1;
    out.clear();
    bool ok = false;
    for (;;) {
        if (out.size() >= cap) {
            error =
                "it inflates to more than " + std::to_string(kMaxEmbeddedImageBytes >> 20) + " MiB";
            break;
        }
        size_t old = out.size();
        // Doubles the buffer from 64 KiB (64, 128, 256 ...), with the last step cut so that the
        // size never passes cap.
        size_t grow = std::min(std::max<size_t>(old, 64 * 1024), cap - old);
        out.resize(old + grow);
        // Set anew on each pass, because the resize may have moved the buffer.
        zs.next_out = out.data() + old;
        zs.avail_out = static_cast<uInt>(grow);
        int rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(old + grow - zs.avail_out);
        if (rc == Z_STREAM_END) {
            ok = out.size() <= kMaxEmbeddedImageBytes;
            if (!ok) {
                error = "it inflates to more than " + std::to_string(kMaxEmbeddedImageBytes >> 20) +
                        " MiB";
            }
            break;
        }
        // Z_BUF_ERROR means just that no progress was possible; the test below or the next, larger
        // buffer settles it.
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            error = std::string("the compressed data is corrupt (") +
                    (zs.msg ? zs.msg : "zlib error " + std::to_string(rc)) + ")";
            break;
        }
        // With output room left and no input, the stream can't reach its end. A full buffer proves
        // nothing, as zlib may still hold pending output.
        if (zs.avail_in == 0 && zs.avail_out > 0) {
            error = "the compressed data is cut short";
            break;
        }
    }
    // Every way out of the loop is a break, so that the zlib state is released here.
    inflateEnd(&zs);
    return ok;
}

} // namespace

std::optional<std::vector<std::uint8_t>> decodeTextureImageData(std::string_view text,
                                                                std::string* error) {
    std::string why;
    std::vector<std::uint8_t> raw;
    if (!base64(text, raw, why)) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    }
    // Reached when the text holds nothing but whitespace or padding.
    if (raw.empty()) {
        if (error) {
            *error = "it is empty";
        }
        return std::nullopt;
    }
    if (!looksCompressed(raw)) {
        return raw; // some tools store the image file uncompressed
    }
    std::vector<std::uint8_t> image;
    if (!inflateAll(raw, image, why)) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    }
    return image;
}

bool decodeEmbeddedImage(std::string_view text, Image& out, std::string& problem) {
    std::optional<std::vector<std::uint8_t>> bytes = decodeTextureImageData(text, &problem);
    if (!bytes) {
        return false;
    }
    // Image::decode applies its own, looser default limit, so the tighter one has to be enforced
    // here.
    if (!imageFits(bytes->data(), bytes->size(), static_cast<int>(kMaxEmbeddedImageSide),
                   problem)) {
        return false;
    }
    std::string why;
    if (!Image::decode(bytes->data(), bytes->size(), out, why)) {
        problem = "not a readable image (" + why + ")";
        return false;
    }
    // Catches formats whose header imageFits can't read. By now `out` has been filled, so a false
    // result doesn't mean it is unchanged.
    if (static_cast<std::uint32_t>(out.width) > kMaxEmbeddedImageSide ||
        static_cast<std::uint32_t>(out.height) > kMaxEmbeddedImageSide) {
        problem = "the image is " + std::to_string(out.width) + "x" + std::to_string(out.height) +
                  " pixels, more than " + std::to_string(kMaxEmbeddedImageSide) + " a side";
        return false;
    }
    return true;
}

} // namespace eng
