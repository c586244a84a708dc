#pragma once

#include "engine/SpriteFrame.h"
#include "engine/Value.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// One frame of an atlas as its property list describes it. Rectangles are in texels of the
/// atlas image, origin top left; width and height are the frame's upright size (a rotated
/// frame occupies height x width texels, turned 90 degrees clockwise).
struct AtlasFrameInfo {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    float offsetX = 0, offsetY = 0; ///< Centre of the trimmed part from the source's centre, y up.
    float sourceWidth = 0, sourceHeight = 0; ///< Size before trimming.
    std::vector<std::string> aliases;        ///< Other names of this frame (format 3).
};

/// What an atlas property list describes: its image and its frames.
struct AtlasInfo {
    int format = 0;                     ///< 0 … 3, from metadata.format (0 without metadata).
    std::string textureFile;            ///< The image, relative to the search paths.
    std::vector<AtlasFrameInfo> frames; ///< In key order.
};

/// Reads the atlas dictionary `plist` loaded from `atlasFile`. Formats 0 … 3 of the common
/// texture packers are understood. The image is metadata.realTextureFileName or
/// metadata.textureFileName, taken relative to the atlas's folder, or else the atlas name
/// with ".png". Returns nothing, with `error` set, when there is no "frames" dictionary or the
/// format is unknown; frames with unreadable geometry are skipped and named in `error`.
std::optional<AtlasInfo> parseAtlas(const ValueMap& plist, std::string_view atlasFile,
                                    std::string* error = nullptr);

/// Reads the numbers of a geometry string such as "{{1,2},{3,4}}" or "{5, 6}" into `out`;
/// returns how many were found (at most `max`), or -1 when the text has other characters.
int parseGeometryNumbers(std::string_view text, float* out, int max);

/// The named sprite frames of every atlas loaded so far, shared by all screens. Holds a
/// reference to each frame's texture until the frames are removed or the director purges
/// its caches (a new render device).
class SpriteFrameCache {
public:
    /// The process-wide cache.
    static SpriteFrameCache* getInstance();

    /// Loads the frames of an atlas property list (formats 0 … 3) with the texture its
    /// metadata names, or the atlas name with ".png". Loading an atlas again does nothing.
    /// False, and one log line naming the file and the reason, when the atlas or its image
    /// is missing or unreadable; frames outside the image are left out and logged.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// The same with the image given by the caller (a file name under the search paths).
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    /// The same with a texture the caller holds.
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// Adds (or replaces) one frame under a name.
    void addSpriteFrame(const SpriteFrame& frame, const std::string& name);

    /// The frame of that name (a copy holding its texture), or an invalid frame and one log
    /// line per missing name, naming the atlases loaded.
    SpriteFrame spriteFrameByName(const std::string& name) const;
    /// The frame of that name, or null (never logs). Valid until the cache changes.
    const SpriteFrame* findSpriteFrame(const std::string& name) const;
    /// True when a frame of that name is loaded.
    bool hasSpriteFrame(const std::string& name) const { return findSpriteFrame(name) != nullptr; }

    /// Forgets one frame.
    void removeSpriteFrameByName(const std::string& name);
    /// Forgets the frames an atlas added (it may then be loaded again).
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Forgets every frame and atlas.
    void removeSpriteFrames();
    /// Number of frames loaded.
    std::size_t count() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plist, Texture2D* texture, const std::string& textureFile);
    bool loadOnce(const std::string& plist, Texture2D* texture, const std::string& textureFile);

    std::unordered_map<std::string, SpriteFrame> frames_;
    std::unordered_map<std::string, std::vector<std::string>> framesOfAtlas_;
    std::set<std::string> atlases_;
    // Atlases (with the image asked for) that exist but failed to load.
    std::set<std::string> failed_;
};

} // namespace eng
