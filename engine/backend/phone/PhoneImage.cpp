/*
 * Reads PNG and JPEG data into tightly packed RGBA8 and writes such images back as PNG. loadFile
 * reads the whole file into memory and passes it to decode, which picks a decoder from the leading
 * bytes, not from the file name. Both decoders report failure by returning false with an error
 * text, and libjpeg's fatal errors are brought to that form by a longjmp.
 */
#include "engine/backend/phone/PhoneImage.h"

#include "engine/Image.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace eng::phone {

namespace {

bool isPng(const std::uint8_t* data, std::size_t size) {
    // The size test comes first because the signature check reads eight bytes.
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool isJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decodePng(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0) {
        error = std::string("not a readable PNG: ") + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    // The format must be set before this, since the buffer size depends on it: 2 x 2 pixels in
    // RGBA take 16 bytes.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = std::string("a damaged PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba = std::move(pixels);
    return true;
}

// The manager must stay the first member: jpegFailed casts libjpeg's pointer to it back to the
// whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which exits the process. libjpeg expects this function not
// to return, so it saves the message and jumps back to decodeJpegRgb.
[[noreturn]] void jpegFailed(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}

void jpegWarning(j_common_ptr /*info*/, int /*level*/) {} // corrupt-data warnings: decode on

/// Decodes into RGB rows (3 bytes a pixel). Only plain data lives in this frame, as longjmp
/// needs; the caller owns the buffer.
bool decodeJpegRgb(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>* rgb,
                   int* width, int* height, char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = jpegFailed;
    err.manager.emit_message = jpegWarning;
    // Returns 0 when first passed; a fatal libjpeg error lands here again with 1, and the decoder
    // is released on that path.
    if (setjmp(err.jump) != 0) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Set between reading the header, which picks a default, and starting the decoder, which fixes
    // the output layout. A colour space libjpeg cannot convert to RGB ends in jpegFailed.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    rgb->assign(stride * info.output_height, 0);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and places the row:
    // at width 5 the stride is 15, so row 2 starts at byte 30.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb->data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool decodeJpeg(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {};
    if (!decodeJpegRgb(data, size, &rgb, &width, &height, message)) {
        error = std::string("a damaged JPEG: ") + message;
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // Widens three bytes to four with opaque alpha, as JPEG has none: pixel 2 goes from offset 6
    // to offset 8.
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        out.rgba[j] = rgb[i];
        out.rgba[j + 1] = rgb[i + 1];
        out.rgba[j + 2] = rgb[i + 2];
        out.rgba[j + 3] = 255;
    }
    return true;
}

} // namespace

bool PhoneImage::loadFile(const std::string& path, Image& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    // An empty file gets as far as decode, where it matches neither signature and is refused.
    return decode(bytes.data(), bytes.size(), out, error);
}

bool PhoneImage::decode(const std::uint8_t* data, std::size_t size, Image& out,
                        std::string& error) {
    // Decoding goes into a local image, so the caller's image is unchanged on failure.
    Image decoded;
    bool ok = false;
    if (data != nullptr && isPng(data, size)) {
        ok = decodePng(data, size, decoded, error);
    } else if (data != nullptr && isJpeg(data, size)) {
        ok = decodeJpeg(data, size, decoded, error);
    } else {
        error = "neither a PNG nor a JPEG image";
    }
    if (ok) {
        out = std::move(decoded);
    }
    return ok;
}

bool PhoneImage::savePng(const Image& image, const std::string& path, std::string& error) {
    // The writer takes the buffer length from width and height alone, so a mismatch must be
    // refused here: 10 x 10 needs exactly 400 bytes.
    if (!image.valid() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "no pixels to write";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The zero row stride means rows follow each other without padding, matching the size check
    // above.
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) == 0) {
        error = "cannot write " + path + ": " + png.message;
        return false;
    }
    return true;
}

} // namespace eng::phone
