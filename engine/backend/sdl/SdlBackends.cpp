// The SDL implementations of the engine's back-end interfaces, installed by initPlatform.
#include "engine/backend/Backends.h"
#include "engine/backend/ImageCodec.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlFont.h"
#include "engine/backend/sdl/SdlImage.h"
#include "engine/backend/sdl/SdlPlatform.h"

namespace eng::sdl {

namespace {

// Holds no state: each call goes straight to a free function, which fills `out` and `error`
// itself.
class SdlImageCodec final : public ImageCodec {
public:
    bool loadFile(const std::string& path, Image& out, std::string& error) override {
        return loadImageFile(path, out, error);
    }
    bool decode(const std::uint8_t* data, std::size_t size, Image& out,
                std::string& error) override {
        return decodeImage(data, size, out, error);
    }
    bool savePng(const Image& image, const std::string& path, std::string& error) override {
        return saveImagePng(image, path, error);
    }
};

class SdlFontRenderer final : public FontRenderer {
public:
    std::string resolveFontFile(const std::string& name) override {
        // The `sdl::` qualifier matters here and in the two methods below: the bare name would
        // find the member first and call itself without end.
        return sdl::resolveFontFile(name);
    }
    bool renderText(const TextRequest& request, TextBitmap& out) override {
        return sdl::renderText(request, out);
    }
    void closeFonts() override { sdl::closeFonts(); }
};

} // namespace

void installBackends() {
    // Backends carries raw pointers, so both objects are static: they outlive this call, and a
    // second call installs the same two again.
    static SdlImageCodec images;
    static SdlFontRenderer fonts;
    Backends b;
    b.images = &images;
    b.fonts = &fonts;
    // Captures nothing, so it converts to the plain function pointer that Backends holds.
    b.openAudio = [](bool muted) { return createAudio(muted); };
    eng::installBackends(b);
}

} // namespace eng::sdl
