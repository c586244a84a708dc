#include "engine/backend/sdl/SdlImage.h"

#include "engine/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <climits>
#include <cstring>
#include <png.h>

namespace eng::sdl {

namespace {

// Copies a decoded surface out as RGBA8 and frees it; false with `error` set on failure.
// Converted straight into the image where SDL can (every format but palettes): a large
// picture is then held twice at most while it loads, not three times.
bool toImage(SDL_Surface* loaded, Image& out, std::string& error) {
    const int w = loaded->w, h = loaded->h;
    if (!SDL_ISPIXELFORMAT_INDEXED(loaded->format->format)) {
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        SDL_LockSurface(loaded);
        int rc = SDL_ConvertPixels(w, h, loaded->format->format, loaded->pixels, loaded->pitch,
                                   SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4);
        SDL_UnlockSurface(loaded);
        SDL_FreeSurface(loaded);
        if (rc != 0) {
            error = SDL_GetError();
            out = Image{};
            return false;
        }
        out.width = w;
        out.height = h;
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// Decodes a PNG file with libpng straight into the image's buffer, the one copy a texture
// then keeps (SDL_image would hold a surface of it beside). False, with nothing done, when
// libpng does not take the file as a PNG; `done` then stays false.
bool loadPng(const std::string& path, Image& out, std::string& error, bool& done) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    done = false;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        png_image_free(&png);
        return false;
    }
    done = true;
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.rgba = std::move(pixels);
    return true;
}

} // namespace

bool loadImageFile(const std::string& path, Image& out, std::string& error) {
    bool png = false;
    if (loadPng(path, out, error, png) || png) {
        return png && out.valid();
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    return toImage(loaded, out, error);
}

bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string& error) {
    // SDL_RWFromConstMem takes an int, so a larger size_t would be cut short by the cast below.
    if (size == 0 || size > static_cast<size_t>(INT_MAX)) {
        error = "no image data";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    // The 1 makes SDL_image close rw, on failure too, so no path here closes it.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    return toImage(loaded, out, error);
}

bool saveImagePng(const Image& image, const std::string& path, std::string& error) {
    if (!image.valid()) {
        error = "empty image";
        return false;
    }
    // The surface borrows image.rgba: it is only read, which makes the const_cast acceptable, and
    // SDL_FreeSurface leaves the pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

} // namespace eng::sdl
