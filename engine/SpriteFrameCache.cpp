/*
 * Turns atlas property lists into sprite frames that can be looked up by name. A load first
 * consults the sets of loaded and failed atlases, then reads the file, has parseAtlas() turn it
 * into plain data, finds the texture and stores each frame that fits inside it. The names stored
 * for each atlas are kept so that it can be removed as a whole. Lookups only read the frame map
 * and never load anything.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/TextureCache.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

namespace {

// Needs exactly four numbers. On failure r may already be partly written, so it may be used only
// after true.
bool readRect(const Value& v, float* r) {
    return parseGeometryNumbers(v.asString(), r, 4) == 4;
}

bool readPair(const Value& v, float* p) {
    return parseGeometryNumbers(v.asString(), p, 2) == 2;
}

// Keeps the slash so that a file name can be appended directly: "ui/menu.plist" gives "ui/", and a
// path without a folder gives an empty string.
std::string folderOf(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Fills f from one frame's dictionary, whose keys depend on the atlas format. An unreadable
// rectangle rejects the frame, while an unreadable offset or source size in formats 1 to 3 just
// leaves the values f came with.
bool readFrame(int format, const std::string& name, const ValueMap& d, AtlasFrameInfo& f) {
    f.name = name;
    float r[4];
    float p[2];
    switch (format) {
    case 0:
        f.x = valueFor(d, "x").asFloat();
        f.y = valueFor(d, "y").asFloat();
        f.width = valueFor(d, "width").asFloat();
        f.height = valueFor(d, "height").asFloat();
        f.offsetX = valueFor(d, "offsetX").asFloat();
        f.offsetY = valueFor(d, "offsetY").asFloat();
        // The sign is dropped, so an original width of -64 counts as 64.
        f.sourceWidth = std::abs(valueFor(d, "originalWidth").asFloat());
        f.sourceHeight = std::abs(valueFor(d, "originalHeight").asFloat());
        break;
    case 1:
    case 2:
        if (!readRect(valueFor(d, "frame"), r)) {
            return false;
        }
        f.x = r[0];
        f.y = r[1];
        f.width = r[2];
        f.height = r[3];
        if (readPair(valueFor(d, "offset"), p)) {
            f.offsetX = p[0];
            f.offsetY = p[1];
        }
        if (readPair(valueFor(d, "sourceSize"), p)) {
            f.sourceWidth = p[0];
            f.sourceHeight = p[1];
        }
        // Format 1 shares this branch, but a "rotated" key in it is ignored.
        f.rotated = format == 2 && valueFor(d, "rotated").asBool();
        break;
    case 3:
        if (!readRect(valueFor(d, "textureRect"), r)) {
            return false;
        }
        f.x = r[0];
        f.y = r[1];
        // textureRect and spriteSize agree in every packer; spriteSize wins when present.
        f.width = r[2];
        f.height = r[3];
        if (readPair(valueFor(d, "spriteSize"), p)) {
            f.width = p[0];
            f.height = p[1];
        }
        if (readPair(valueFor(d, "spriteOffset"), p)) {
            f.offsetX = p[0];
            f.offsetY = p[1];
        }
        if (readPair(valueFor(d, "spriteSourceSize"), p)) {
            f.sourceWidth = p[0];
            f.sourceHeight = p[1];
        }
        f.rotated = valueFor(d, "textureRotated").asBool();
        // Aliases are further names for the same picture; entries that are empty or not strings
        // are passed over.
        for (const Value& alias : valueFor(d, "aliases").asArray()) {
            if (alias.type() == Value::Type::String && !alias.asString().empty()) {
                f.aliases.push_back(alias.asString());
            }
        }
        break;
    default:
        return false;
    }
    // Rejects NaN, infinities and magnitudes from 1e7 up before they can reach the quad
    // arithmetic. Offsets may be negative; positions and sizes may not.
    auto finite = [](float v) { return std::isfinite(v) && std::abs(v) < 1e7f; };
    if (!finite(f.x) || !finite(f.y) || !finite(f.width) || !finite(f.height) ||
        !finite(f.offsetX) || !finite(f.offsetY) || !finite(f.sourceWidth) ||
        !finite(f.sourceHeight) || f.x < 0 || f.y < 0 || f.width < 0 || f.height < 0) {
        return false;
    }
    // A packer that did not trim may leave the source size out.
    if (f.sourceWidth <= 0 || f.sourceHeight <= 0) {
        // Both sides are replaced even if only one is unusable, so a source size of 64 x 0 does
        // not mix with the frame's size.
        f.sourceWidth = f.width;
        f.sourceHeight = f.height;
    }
    return true;
}

} // namespace

// Reads numbers and treats braces, commas and white space alike as separators, so
// "{{2,3},{40,50}}" gives 4 numbers and nesting is not checked. Returns how many were found, 0 for
// empty text, or -1 for an unreadable part or more than max numbers.
int parseGeometryNumbers(std::string_view text, float* out, int max) {
    int count = 0;
    size_t i = 0;
    std::string number;
    while (i < text.size()) {
        char c = text[i];
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-' ||
                text[i] == '+' || text[i] == '.' || text[i] == 'e' || text[i] == 'E')) {
            ++i;
        }
        // No progress means a character that cannot belong to a number; returning here also keeps
        // the loop from standing still.
        if (i == start) {
            return -1;
        }
        // strtof() needs a terminated string, which a string_view does not promise, hence the
        // copy.
        number.assign(text.substr(start, i - start));
        char* end = nullptr;
        float v = std::strtof(number.c_str(), &end);
        // The whole run must be one number: for "1-2" the conversion stops after the 1, and the
        // text is rejected.
        if (end != number.c_str() + number.size()) {
            return -1;
        }
        // Surplus numbers are counted but not stored, so out is never overrun and the final test
        // can still tell that there were too many.
        if (count < max) {
            out[count] = v;
        }
        ++count;
    }
    return count > max ? -1 : count;
}

// Works on the dictionary alone and loads no image. The error text has two uses: with nullopt it
// says why the atlas is unusable, with a result it lists the frames skipped, or is empty. It may
// be null.
std::optional<AtlasInfo> parseAtlas(const ValueMap& plist, std::string_view atlasFile,
                                    std::string* error) {
    const Value& frames = valueFor(plist, "frames");
    if (frames.type() != Value::Type::Dict) {
        if (error) {
            *error = "no \"frames\" dictionary";
        }
        return std::nullopt;
    }
    AtlasInfo info;
    const Value& metadata = valueFor(plist, "metadata");
    info.format = metadata["format"].asInt();
    if (info.format < 0 || info.format > 3) {
        if (error) {
            *error = "atlas format " + std::to_string(info.format) + " is not supported (0 … 3)";
        }
        return std::nullopt;
    }
    std::string texture = metadata["realTextureFileName"].asString();
    if (texture.empty()) {
        texture = metadata["textureFileName"].asString();
    }
    // With no image named, the atlas's own path is used with its extension changed:
    // "ui/menu.plist" gives "ui/menu.png".
    if (texture.empty()) {
        std::string base(atlasFile);
        size_t dot = base.find_last_of('.');
        size_t slash = base.find_last_of('/');
        // Only a dot after the last slash starts an extension; in "art.v2/menu" the dot belongs to
        // the folder and must stay.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            base.erase(dot);
        }
        info.textureFile = base + ".png";
    } else if (texture.front() == '/') {
        info.textureFile = texture;
    } else {
        // A relative image name is taken from the atlas's folder, so "a.png" named in
        // "ui/menu.plist" becomes "ui/a.png".
        info.textureFile = folderOf(atlasFile) + texture;
    }

    std::string skipped;
    for (const auto& [name, frame] : frames.asDict()) {
        // A fresh record for each frame matters, because readFrame() leaves optional fields
        // untouched and values from the previous frame would otherwise carry over.
        AtlasFrameInfo f;
        if (frame.type() != Value::Type::Dict || !readFrame(info.format, name, frame.asDict(), f)) {
            skipped += skipped.empty() ? "" : ", ";
            skipped += "'" + name + "'";
            continue;
        }
        info.frames.push_back(std::move(f));
    }
    if (error) {
        *error = skipped.empty() ? std::string() : "frames without readable geometry: " + skipped;
    }
    return info;
}

// Built on first use and never deleted, so the pointer held by the purge hook stays valid.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = [] {
        auto* c = new SpriteFrameCache();
        // Frames hold textures of the render device; a new device needs them reloaded.
        Director::getInstance()->addPurgeHook([c] { c->removeSpriteFrames(); });
        return c;
    }();
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return load(plist, nullptr, "");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFile) {
    return load(plist, nullptr, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    return load(plist, texture, "");
}

// The atlas path alone decides whether it is loaded: asking again with another texture or image
// returns true and changes nothing.
bool SpriteFrameCache::load(const std::string& plist, Texture2D* texture,
                            const std::string& textureFile) {
    if (atlases_.count(plist)) {
        return true;
    }
    // A broken atlas was reported at its first load; later loads fail quietly.
    const std::string failedKey = plist + '\n' + textureFile + (texture ? "\n+" : "");
    // The key includes the image name, so an atlas that failed for want of its image can be tried
    // with another one. A supplied texture is marked just by "+", since a failure then comes from
    // the atlas file and not from the texture.
    if (failed_.count(failedKey)) {
        return false;
    }
    bool ok = loadOnce(plist, texture, textureFile);
    // A missing file is not remembered as failed, so a later call can succeed once it exists.
    if (!ok && FileUtils::getInstance()->isFileExist(plist)) {
        failed_.insert(failedKey);
    }
    return ok;
}

bool SpriteFrameCache::loadOnce(const std::string& plist, Texture2D* texture,
                                const std::string& textureFile) {
    std::string text;
    if (!FileUtils::getInstance()->getContents(plist, text)) {
        return false; // getContents logged the missing file
    }
    ValueMap dict = PropertyList::parseDictionary(text, plist);
    if (dict.empty()) {
        return false; // the reader logged why
    }
    std::string error;
    std::optional<AtlasInfo> atlas = parseAtlas(dict, plist, &error);
    if (!atlas) {
        log("atlas '%s' cannot be used: %s", plist.c_str(), error.c_str());
        return false;
    }
    if (!error.empty()) {
        log("atlas '%s': %s", plist.c_str(), error.c_str());
    }
    // A texture passed in wins over both the given file name and the one in the atlas.
    Ref<Texture2D> tex = texture;
    std::string image = textureFile.empty() ? atlas->textureFile : textureFile;
    if (!tex) {
        tex = TextureCache::getInstance()->addImage(image);
        if (!tex) {
            log("atlas '%s' has no image: '%s' cannot be loaded", plist.c_str(), image.c_str());
            return false;
        }
    }
    const float texW = static_cast<float>(tex->getPixelsWide());
    const float texH = static_cast<float>(tex->getPixelsHigh());
    std::string outside;
    // Fetched only after every early return, so a failed load leaves no empty name list behind.
    std::vector<std::string>& names = framesOfAtlas_[plist];
    for (const AtlasFrameInfo& f : atlas->frames) {
        // A rotated frame covers height x width texels: one of 60 x 40 at x = 100 ends at 140 and
        // fits an image 140 wide, where its upright width would reach 160.
        float w = f.rotated ? f.height : f.width;
        float h = f.rotated ? f.width : f.height;
        // Half a texel of slack: some packers round positions of trimmed frames.
        if (f.x + w > texW + 0.5f || f.y + h > texH + 0.5f) {
            outside += outside.empty() ? "" : ", ";
            outside += "'" + f.name + "'";
            continue;
        }
        SpriteFrame frame(tex.get(), Rect(f.x, f.y, f.width, f.height), f.rotated,
                          Vec2(f.offsetX, f.offsetY), Size(f.sourceWidth, f.sourceHeight));
        // A name already in the cache is overwritten, so the frame loaded last wins.
        frames_[f.name] = frame;
        names.push_back(f.name);
        for (const std::string& alias : f.aliases) {
            frames_[alias] = frame;
            names.push_back(alias);
        }
    }
    if (!outside.empty()) {
        log("atlas '%s': frames outside its %dx%d image left out: %s", plist.c_str(),
            tex->getPixelsWide(), tex->getPixelsHigh(), outside.c_str());
    }
    // Marked as loaded only now that its frames are stored; frames left out do not make the load
    // fail.
    atlases_.insert(plist);
    return true;
}

// The name is not tied to an atlas file, so removing an atlas does not remove it unless that atlas
// lists the same name.
void SpriteFrameCache::addSpriteFrame(const SpriteFrame& frame, const std::string& name) {
    frames_[name] = frame;
}

// Returns a copy that keeps its texture alive without the cache. An unknown name gives an empty
// frame, whose valid() is false, and the log lists the loaded atlases to help spot one that was
// not added.
SpriteFrame SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    if (const SpriteFrame* f = findSpriteFrame(name)) {
        return *f;
    }
    std::string loaded;
    for (const std::string& a : atlases_) {
        loaded += loaded.empty() ? "" : ", ";
        loaded += "'" + a + "'";
    }
    logOnce("frame:" + name, "no sprite frame '%s' (atlases loaded: %s)", name.c_str(),
            loaded.empty() ? "none" : loaded.c_str());
    return {};
}

// Logs nothing on a miss. The pointer leads into the cache and may be used only while that entry
// stays there.
const SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

// The atlas still counts as loaded, so adding its file again does not bring the name back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

// Drops the loaded mark together with the names, aliases included, so the next add reads the file
// again. An unknown atlas is ignored.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfAtlas_.find(plist);
    if (it != framesOfAtlas_.end()) {
        for (const std::string& name : it->second) {
            frames_.erase(name);
        }
        framesOfAtlas_.erase(it);
    }
    atlases_.erase(plist);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    framesOfAtlas_.clear();
    atlases_.clear();
    // Forgetting failures as well lets broken atlases be tried, and reported, once more.
    failed_.clear();
}

} // namespace eng
