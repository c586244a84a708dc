#pragma once
// Readers for the content tests: the art manifest, image headers, format-2 atlases.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace contenttest {

/// One line of content/manifest/art.txt.
struct ManifestEntry {
    std::string kind;      ///< atlas, frame, file, digits, font, particle
    std::string name;      ///< path under the content root, or the frame name
    std::string size;      ///< "WxH", a character set, or "-"
    std::string container; ///< texture, atlas, particle texture, or "-"
    int line = 0;
};

/// Reads the manifest; throws std::runtime_error on a malformed line.
std::vector<ManifestEntry> readManifest(const std::string& path);

/// Parses "WxH".
std::optional<std::pair<int, int>> parseSize(const std::string& s);

/// Width and height of a PNG or JPEG file, from its header.
std::optional<std::pair<int, int>> imageSize(const std::string& path);

/// A frame of a property-list atlas.
struct AtlasFrame {
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
};

/// A format-2 atlas as its frames and the texture file it names.
struct AtlasFile {
    int format = 0;
    std::string texture; ///< metadata textureFileName, relative to the plist's folder
    std::map<std::string, AtlasFrame> frames;
};

/// Reads a property-list atlas; nothing when the file is missing or malformed.
std::optional<AtlasFile> readAtlas(const std::string& path, std::string* error);

/// The whole file, or nothing.
std::optional<std::string> readFile(const std::string& path);

/// The folder from the environment variable `var` (set by ctest), else `fallback`.
std::string envDir(const char* var, const std::string& fallback);

} // namespace contenttest
