#pragma once

#include "spx/SPX_Records.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Makes the texture of one image file; null when it cannot (the bitmap then draws nothing).
using SPX_TextureLoader = std::function<std::shared_ptr<eng::Texture2D>(const char* imageFile)>;

/// One loaded ".sprite" animation: bitmaps, tile sets, frames and actions. Reference counted
/// (it starts with one reference, owned by its creator); shared by the cache and every sprite
/// made from it. It owns everything below it. The loader accepts only files that playback
/// and drawing can trust: every index in range, at least one bitmap and one action, no empty
/// sequence.
class SPX_Data {
public:
    SPX_Data() = default;
    virtual ~SPX_Data();
    SPX_Data(const SPX_Data&) = delete;
    SPX_Data& operator=(const SPX_Data&) = delete;

    /// Adds a reference.
    void retain() { ++refs_; }
    /// Drops a reference; the last one deletes the object.
    void release();
    /// Current number of references.
    int retainCount() const { return refs_; }

    /// Loads the packaged file (looked up through GE_GetResourcePath's resolver) into this
    /// empty object; a result code of SPX_Result.h, 0 on success. A failed load leaves a
    /// partly filled object for the caller to discard.
    int ReadData(const char* fileName);
    /// Loads from bytes in memory (not kept); fileName is stored as the name. Same codes.
    int ReadFromMemory(const void* bytes, int size, const char* fileName = "");

    /// Makes every bitmap's texture through loader from image files named after name:
    /// one bitmap -> name (".png" appended when missing); several -> name up to ".png",
    /// then the bitmap id, then ".png". 0; 11 (and no texture for that bitmap) when a
    /// composed name exceeds 511 bytes.
    int LoadBitmap(const char* name, const SPX_TextureLoader& loader);
    /// Replaces the texture of the bitmap with id bitmapId by one made from the image file
    /// name; 4 when no bitmap has that id, else 0.
    int LoadBitmap(const char* name, int bitmapId, const SPX_TextureLoader& loader);
    /// Image file of bitmap index for the image name (the rule of LoadBitmap), or "" when the
    /// composed name would exceed 511 bytes.
    std::string GetImageFileName(const char* name, int index) const;

    /// Index of the first action named exactly name, or -1.
    int GetActionIndex(const char* name) const;
    /// Index of the first bitmap with that id, or -1.
    int GetBitmapIndex(int id) const;

    /// The file name as passed to the loader.
    const std::string& GetFileName() const { return fileName_; }
    std::vector<SPX_Bitmap>& GetBitmaps() { return bitmaps_; }
    const std::vector<SPX_Bitmap>& GetBitmaps() const { return bitmaps_; }
    const std::vector<SPX_TileSet>& GetTileSets() const { return tileSets_; }
    const std::vector<SPX_Frame>& GetFrames() const { return frames_; }
    const std::vector<SPX_Action>& GetActions() const { return actions_; }

private:
    int readStream(SPX_ByteReader& in);
    bool elementsFitTileSets(const SPX_Frame& frame) const;
    int checkInvariants() const;

    int refs_ = 1;
    std::string fileName_;
    std::vector<SPX_Bitmap> bitmaps_;
    std::vector<SPX_TileSet> tileSets_;
    std::vector<SPX_Frame> frames_;
    std::vector<SPX_Action> actions_;
};
