#pragma once

#include "engine/Object.h"
#include "engine/Texture2D.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

/// One texture per image file, shared by every sprite that shows it. Holds a reference to
/// each texture until removed or purged (the director purges it when the device changes).
class TextureCache {
public:
    /// The process-wide cache.
    static TextureCache* getInstance();

    /// The texture of an image file (a name under the search paths); loads it on first use.
    /// Null, and one log line naming the file, when it is missing or unreadable. A file that
    /// exists but cannot be decoded is not tried again until the cache is purged.
    Texture2D* addImage(const std::string& filename);
    /// The cached texture for a file name, or null (never loads).
    Texture2D* textureForKey(const std::string& filename) const;
    /// Caches a texture made elsewhere under a key of the caller's choosing.
    void addTexture(const std::string& key, Texture2D* texture);
    /// Drops one texture from the cache.
    void removeTexture(Texture2D* texture);
    /// Drops the texture of a file name.
    void removeTextureForKey(const std::string& filename);
    /// Drops the textures nobody else holds.
    void removeUnusedTextures();
    /// Drops everything.
    void removeAllTextures();
    /// Number of cached textures.
    std::size_t count() const { return textures_.size(); }

private:
    std::unordered_map<std::string, Ref<Texture2D>> textures_;
    // Files that exist but failed to load (corrupt images).
    std::unordered_set<std::string> failed_;
};

} // namespace eng
