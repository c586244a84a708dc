/*
 * Moves pictures between encoded files and tightly packed RGBA8 pixels, using SDL surfaces as the
 * step in between. Loading from disk and loading from memory both end in one helper, which
 * converts whatever pixel format the decoder chose and takes over the surface. Saving runs the
 * other way, laying a surface over the caller's pixels without copying them. The loaders write
 * `out` only after decoding and conversion have succeeded.
 */
#include "engine/backend/sdl/SdlImage.h"

#include "engine/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <climits>
#include <cstring>

namespace eng::sdl {

namespace {

// Copies a decoded surface out as RGBA8 and frees it; false with `error` set on failure.
bool toImage(SDL_Surface* loaded, Image& out, std::string& error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the result is checked, so the decoded surface is released on both outcomes and
    // callers must not touch it again.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows go one at a time because a surface's pitch may exceed w * 4, while out.rgba has no
    // padding: at width 3, row 2 starts at byte 24.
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

} // namespace

bool loadImageFile(const std::string& path, Image& out, std::string& error) {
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
