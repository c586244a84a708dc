#include "engine/Texture2D.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ImageHeader.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {

namespace {
RenderDevice* currentDevice() {
    return Director::getInstance()->getRenderer()->device();
}
} // namespace

Texture2D* Texture2D::createWithFile(const std::string& path, Filter filter) {
    RenderDevice* device = currentDevice();
    if (!device) {
        log("cannot load '%s': no render device yet (the runner or the test fixture sets one up)",
            path.c_str());
        return nullptr;
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        logOnce("missing:" + path, "missing image '%s' (not found in the content folders)",
                path.c_str());
        return nullptr;
    }
    std::string tooLarge;
    if (!imageFileFits(full, device->maxTextureSize(), tooLarge)) {
        logOnce("too large:" + full,
                "cannot load image '%s': %s (the largest texture the device makes)", full.c_str(),
                tooLarge.c_str());
        return nullptr;
    }
    int w = 0, h = 0;
    DeviceTexture* tex = device->loadTexture(full, w, h, filter == Filter::Linear);
    if (!tex) {
        return nullptr;
    }
    Texture2D* t = adopt(device, tex, w, h, filter);
    t->path_ = full;
    return t;
}

Texture2D* Texture2D::createWithPixels(const uint8_t* rgba, int w, int h, Filter filter) {
    RenderDevice* device = currentDevice();
    if (!device || !rgba || w <= 0 || h <= 0) {
        log("cannot make a %dx%d texture: %s", w, h,
            device ? "no pixels or empty size" : "no render device yet");
        return nullptr;
    }
    DeviceTexture* tex = device->createTexture(rgba, w, h, filter == Filter::Linear);
    if (!tex) {
        return nullptr;
    }
    return adopt(device, tex, w, h, filter);
}

Texture2D* Texture2D::adopt(RenderDevice* device, DeviceTexture* tex, int w, int h, Filter filter) {
    auto* t = new Texture2D();
    t->tex_ = tex;
    t->deviceSerial_ = device->serial();
    t->width_ = w;
    t->height_ = h;
    t->filter_ = filter;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImage(const Image& image, Filter filter) {
    if (!image.valid()) {
        return nullptr;
    }
    return createWithPixels(image.rgba.data(), image.width, image.height, filter);
}

Texture2D::~Texture2D() {
    if (DeviceTexture* tex = deviceTexture()) {
        currentDevice()->destroyTexture(tex);
    }
}

DeviceTexture* Texture2D::deviceTexture() const {
    RenderDevice* device = currentDevice();
    return device && device->serial() == deviceSerial_ ? tex_ : nullptr;
}

bool Texture2D::updatePixels(const uint8_t* rgba) {
    DeviceTexture* tex = deviceTexture();
    return tex && rgba && currentDevice()->updateTexture(tex, rgba);
}

void Texture2D::setFilter(Filter filter) {
    filter_ = filter;
    if (DeviceTexture* tex = deviceTexture()) {
        currentDevice()->setTextureFilter(tex, filter == Filter::Linear);
    }
}

} // namespace eng
