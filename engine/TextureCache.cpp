#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <vector>

namespace eng {

TextureCache* TextureCache::getInstance() {
    // Never destroyed: textures must not outlive SDL in static destruction.
    static auto* cache = new TextureCache();
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    auto it = textures_.find(filename);
    if (it != textures_.end()) {
        return it->second.get();
    }
    if (failed_.count(filename)) {
        return nullptr; // logged at the first attempt
    }
    Texture2D* tex = Texture2D::createWithFile(filename);
    if (!tex) {
        // A missing file is cheap to look for again (and may be written later); a broken one
        // would be decoded, and reported, at every attempt.
        if (FileUtils::getInstance()->isFileExist(filename)) {
            failed_.insert(filename);
        }
        return nullptr;
    }
    textures_.emplace(filename, tex);
    return tex;
}

Texture2D* TextureCache::textureForKey(const std::string& filename) const {
    auto it = textures_.find(filename);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (texture) {
        textures_[key] = texture;
    }
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(textures_, [&](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& filename) {
    textures_.erase(filename);
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(textures_, [](const auto& kv) { return kv.second->retainCount() == 1; });
}

void TextureCache::removeAllTextures() {
    // Move out first: releasing may run destructors that look at the cache.
    auto old = std::move(textures_);
    textures_.clear();
    failed_.clear();
}

} // namespace eng
