#pragma once

#include "engine/Object.h"

#include <string>
#include <unordered_map>

class SPX_Data;
class SPX_Sprite;

/// The shared cache of loaded animations: each ".sprite" file is read once (with its images,
/// through the texture cache) and kept until released; sprites are made from the cached data.
class SPX_Manager : public eng::Object {
public:
    /// The shared instance, created (and init()ed) on first use.
    static SPX_Manager* sharedSpriteManager();
    /// Releases the shared instance and its cache; the next use makes a new one.
    static void purgeSharedSpriteManager();
    /// CreateSprite(fileName) on the shared instance.
    static SPX_Sprite* AddcreateSprite(const char* fileName);
    /// CreateSprite(fileName, imageName) on the shared instance.
    static SPX_Sprite* AddcreateSprite(const char* fileName, const char* imageName);

    /// Sets up the empty cache; true.
    bool init();
    ~SPX_Manager() override;

    /// A new autoreleased sprite playing the file's animation (the image is the file name up to
    /// ".sprite" plus ".png"), or null when the file cannot be loaded.
    SPX_Sprite* CreateSprite(const char* fileName);
    /// The same with an explicit image name.
    SPX_Sprite* CreateSprite(const char* fileName, const char* imageName);
    /// The cached data of the file (loading it with its image on first use), or null on
    /// failure (nothing cached: a later call tries again). The cache owns the result.
    SPX_Data* addSpriteData(const char* fileName);
    /// The same with an explicit image name.
    SPX_Data* addSpriteData(const char* fileName, const char* imageName);
    /// Drops the file's cache entry; sprites still showing it keep their data.
    void ReleaseSprite(const char* fileName);
    /// Drops every cache entry.
    void DeleteAll();
    /// Number of cached animations.
    std::size_t GetCacheCount() const { return cache_.size(); }

private:
    static std::string keyOf(const char* fileName);

    std::unordered_map<std::string, eng::Ref<SPX_Data>> cache_;
};
