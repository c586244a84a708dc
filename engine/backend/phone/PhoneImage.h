#pragma once

#include "engine/backend/ImageCodec.h"

namespace eng::phone {

/// PNG (libpng) and JPEG (libjpeg) files as RGBA8, and PNG writing. Other formats are
/// refused with an error naming what the bytes start with. The engine core checks a file's
/// stated size before these decoders run.
class PhoneImage final : public ImageCodec {
public:
    bool loadFile(const std::string& path, Image& out, std::string& error) override;
    bool decode(const std::uint8_t* data, std::size_t size, Image& out,
                std::string& error) override;
    bool savePng(const Image& image, const std::string& path, std::string& error) override;
};

} // namespace eng::phone
