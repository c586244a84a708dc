/*
 * Makes images on the render device, updates and destroys them, and makes them again after the
 * device is replaced. The factories end in adopt(), which stamps each texture with the serial of
 * its device. deviceTexture() compares that stamp with the current device, so the other methods
 * pass a handle only to the device that made it. Live textures form an intrusive list without a
 * lock, which rebuildAll() walks to renew those of a lost device.
 */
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

Texture2D* g_firstLive = nullptr; // main thread, as every texture
} // namespace

// Links the new texture in at the front. The head's prevLive_ stays null, which is how the
// destructor knows to move g_firstLive instead of a neighbour's link.
Texture2D::Texture2D() {
    nextLive_ = g_firstLive;
    if (g_firstLive) {
        g_firstLive->prevLive_ = this;
    }
    g_firstLive = this;
}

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
    // Checked before loadTexture, so an image over the device's limit is refused without being
    // loaded; tooLarge receives the reason for the log.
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
    // The resolved path is stored, so rebuild() can load it without searching the folders again.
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
    Texture2D* t = adopt(device, tex, w, h, filter);
    if (device->canLoseContext()) {
        // Four bytes per pixel: 256x128 keeps 131072. The cast comes first so that the product is
        // not computed in int.
        t->kept_.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
    }
    return t;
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
    // Null when the texture's device is gone; then the object is only unlinked.
    if (DeviceTexture* tex = deviceTexture()) {
        currentDevice()->destroyTexture(tex);
    }
    (prevLive_ ? prevLive_->nextLive_ : g_firstLive) = nextLive_;
    if (nextLive_) {
        nextLive_->prevLive_ = prevLive_;
    }
}

void Texture2D::rebuildAll(unsigned lostSerial) {
    RenderDevice* device = currentDevice();
    if (!device || lostSerial == 0) {
        return;
    }
    int failed = 0;
    for (Texture2D* t = g_firstLive; t; t = t->nextLive_) {
        // With lostSerial 3 and a new device of serial 4, textures stamped 3 are remade and
        // stamped 4. One that fails keeps 3, so deviceTexture() goes on answering null for it.
        if (t->deviceSerial_ == lostSerial && !t->rebuild(device)) {
            ++failed;
        }
    }
    if (failed > 0) {
        log("%d texture(s) could not be made again after the render context was lost", failed);
    }
}

// Pixels kept win over the file: updatePixels may have changed a picture loaded from one.
bool Texture2D::rebuild(RenderDevice* device) {
    bool linear = filter_ == Filter::Linear;
    DeviceTexture* tex = nullptr;
    if (!kept_.empty()) {
        tex = device->createTexture(kept_.data(), width_, height_, linear);
    } else if (!path_.empty()) {
        int w = 0, h = 0;
        tex = device->loadTexture(path_, w, h, linear);
        // The size must stay fixed, because updatePixels() copies width_ * height_ * 4 bytes; a
        // 64x64 file that is now 128x64 counts as a failure.
        if (tex && (w != width_ || h != height_)) {
            log("'%s' changed size (%dx%d, was %dx%d) while the render context was lost",
                path_.c_str(), w, h, width_, height_);
            device->destroyTexture(tex);
            tex = nullptr;
        }
    } else {
        log("cannot make a %dx%d texture again: its pixels were not kept", width_, height_);
    }
    if (!tex) {
        return false;
    }
    tex_ = tex;
    deviceSerial_ = device->serial();
    if (!device->canLoseContext()) {
        kept_ = {}; // the device keeps its own copy
    }
    return true;
}

DeviceTexture* Texture2D::deviceTexture() const {
    RenderDevice* device = currentDevice();
    return device && device->serial() == deviceSerial_ ? tex_ : nullptr;
}

bool Texture2D::updatePixels(const uint8_t* rgba) {
    DeviceTexture* tex = deviceTexture();
    // The buffer's length is not passed, so the caller must supply the full size. kept_ changes
    // only after the device accepts the pixels.
    if (!tex || !rgba || !currentDevice()->updateTexture(tex, rgba)) {
        return false;
    }
    if (currentDevice()->canLoseContext()) {
        kept_.assign(rgba, rgba + static_cast<size_t>(width_) * height_ * 4);
    }
    return true;
}

void Texture2D::setFilter(Filter filter) {
    // Stored even without a live device texture, so that a later rebuild() uses it.
    filter_ = filter;
    if (DeviceTexture* tex = deviceTexture()) {
        currentDevice()->setTextureFilter(tex, filter == Filter::Linear);
    }
}

} // namespace eng
