/*
 * Creates sprites from animation files and caches the parsed data, so that a repeated request for
 * a file skips reading it. The static calls go to a shared manager made on first use. CreateSprite
 * fetches the data through addSpriteData, then sets up a new autoreleased sprite on it; when no
 * image name is given, one is derived from the file name.
 */
#include "spx/SPX_Manager.h"

#include "engine/Object.h"
#include "io/GE_Path.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Render.h"
#include "spx/SPX_Result.h"
#include "spx/SPX_Sprite.h"

namespace {

SPX_Manager* g_shared = nullptr;

// SPX_Data keeps its own count (the format code knows no engine), so the loader's reference
// goes to the engine's autorelease pool through this keeper: data handed out this frame stays
// valid until the frame ends, even if its cache entry is released at once.
class AutoreleasedData : public eng::Object {
public:
    // Takes over the caller's reference without adding one; the destructor gives it back, so the
    // caller must not release it too.
    explicit AutoreleasedData(SPX_Data* data) : data_(data) {}
    ~AutoreleasedData() override { data_->release(); }

private:
    SPX_Data* data_;
};

std::string imageNameFor(const char* fileName) {
    std::string name = fileName != nullptr ? fileName : "";
    size_t at = name.find(".sprite");
    // Everything from the first ".sprite" on is cut: "hero.sprite" becomes "hero.png", and a plain
    // "hero" does too.
    if (at != std::string::npos) {
        name.resize(at);
    }
    return name + ".png";
}

} // namespace

SPX_Manager* SPX_Manager::sharedSpriteManager() {
    if (g_shared == nullptr) {
        g_shared = new SPX_Manager();
        g_shared->init();
    }
    return g_shared;
}

void SPX_Manager::purgeSharedSpriteManager() {
    if (g_shared != nullptr) {
        SPX_Manager* manager = g_shared;
        // Cleared before the release, so a request made during teardown gets a new manager, not
        // the one going away.
        g_shared = nullptr;
        manager->release();
    }
}

SPX_Sprite* SPX_Manager::AddcreateSprite(const char* fileName) {
    return sharedSpriteManager()->CreateSprite(fileName);
}

SPX_Sprite* SPX_Manager::AddcreateSprite(const char* fileName, const char* imageName) {
    return sharedSpriteManager()->CreateSprite(fileName, imageName);
}

bool SPX_Manager::init() {
    cache_.clear();
    return true;
}

SPX_Manager::~SPX_Manager() = default;

SPX_Sprite* SPX_Manager::CreateSprite(const char* fileName) {
    return CreateSprite(fileName, imageNameFor(fileName).c_str());
}

SPX_Sprite* SPX_Manager::CreateSprite(const char* fileName, const char* imageName) {
    SPX_Data* data = addSpriteData(fileName, imageName);
    if (data == nullptr) {
        return nullptr;
    }
    auto* sprite = new SPX_Sprite();
    if (!sprite->InitSprite(data)) {
        // Only the sprite is discarded; the data stays cached for the next request.
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

SPX_Data* SPX_Manager::addSpriteData(const char* fileName) {
    return addSpriteData(fileName, imageNameFor(fileName).c_str());
}

std::string SPX_Manager::keyOf(const char* fileName) {
    std::string full = GE_ResolveResourcePath(fileName);
    // Names that resolve to the same path share one entry; an unresolved name serves as its own
    // key.
    return full.empty() ? std::string(fileName != nullptr ? fileName : "") : full;
}

SPX_Data* SPX_Manager::addSpriteData(const char* fileName, const char* imageName) {
    std::string key = keyOf(fileName);
    auto found = cache_.find(key);
    if (found != cache_.end()) {
        // A hit ignores imageName: the textures from the first load stay.
        return found->second.get();
    }
    auto* data = new SPX_Data();
    if (data->ReadData(fileName) != SPX_OK) {
        // Drops the only reference, which deletes the partly filled object before anything is
        // cached.
        data->release();
        return nullptr;
    }
    // The result is not checked, so data with missing textures is still cached and returned.
    data->LoadBitmap(imageName, SPX_LoadBitmapTexture);
    cache_.emplace(key, data);
    (new AutoreleasedData(data))->autorelease();
    return data;
}

void SPX_Manager::ReleaseSprite(const char* fileName) {
    cache_.erase(keyOf(fileName));
}

void SPX_Manager::DeleteAll() {
    cache_.clear();
}
