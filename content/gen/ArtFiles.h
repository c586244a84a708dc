#pragma once
// Writing the art: PNG and JPEG files, property-list atlases (format 2, one texture each)
// with their contact sheets, all byte-for-byte reproducible (no timestamps, fixed
// compression settings).
#include "ArtPaint.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace content::art {

/// Creates the parent folders of `path`.
void makeParentDirs(const std::string& path);
/// Writes the canvas as an RGBA PNG (straight alpha). Throws on an I/O error.
void writePng(const std::string& path, const Canvas& canvas);
/// Writes the canvas as a baseline JPEG of the given quality, flattened on black.
void writeJpeg(const std::string& path, const Canvas& canvas, int quality = 90);

/// A texture atlas being filled: frames are drawn into canvases of their exact size, then
/// packed (no trimming, no rotation) into one PNG with a format-2 property list.
class Atlas {
public:
    /// `plistPath` and `texturePath` are relative to the content root, e.g.
    /// "chengjiulingqu/jinbi.plist" and "chengjiulingqu/jinbi.png".
    Atlas(std::string plistPath, std::string texturePath);

    /// A new transparent frame of w x h named `name` (names are unique in an atlas; a
    /// second frame of the same name is an error). The reference stays valid until write.
    Canvas& frame(const std::string& name, int w, int h);
    /// Adds a finished canvas as a frame.
    void add(const std::string& name, Canvas canvas);
    /// Whether a frame of that name exists.
    bool has(const std::string& name) const { return index_.count(name) != 0; }

    /// Packs and writes both files under `root`; with `sheetsDir` not empty also a contact
    /// sheet "<atlas name>.png" there showing every frame with its name.
    void write(const std::string& root, const std::string& sheetsDir) const;

    const std::string& plistPath() const { return plistPath_; }

private:
    struct Entry {
        std::string name;
        std::unique_ptr<Canvas> canvas;
    };
    std::string plistPath_;
    std::string texturePath_;
    std::vector<Entry> entries_;
    std::map<std::string, size_t> index_;
};

/// Writes a contact sheet of loose pictures (for files that are not atlas frames).
void writeContactSheet(const std::string& path, const std::string& title,
                       const std::vector<std::pair<std::string, const Canvas*>>& items);

} // namespace content::art
