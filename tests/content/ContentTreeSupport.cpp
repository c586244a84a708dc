/*
 * Turns files of the content tree into plain values that tests can compare: manifest rows, image
 * dimensions and atlas frames. Images are read as bytes and only their headers are interpreted,
 * while atlases are walked as property lists through tinyxml2. Failures come back in different
 * ways: readManifest throws, readAtlas returns nothing and fills in the caller's message, and the
 * size and file readers just return nothing. The functions share no state and can be called in any
 * order.
 */
#include "ContentTreeSupport.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace contenttest {

std::vector<ManifestEntry> readManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<ManifestEntry> out;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the line in the
        // file.
        ++n;
        // Only a # in the first column makes a comment. A line of spaces is not empty and throws
        // below.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        ManifestEntry e;
        e.line = n;
        // Columns are split at white space, so no field can contain a space. Text after the fourth
        // column is ignored.
        if (!(fields >> e.kind >> e.name >> e.size >> e.container)) {
            throw std::runtime_error(path + ":" + std::to_string(n) + ": expected 4 columns");
        }
        out.push_back(e);
    }
    return out;
}

std::optional<std::pair<int, int>> parseSize(const std::string& s) {
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(s);
    // The peek demands that nothing follows the height: 96x64 gives 96 and 64, while 96x64a, 96X64
    // and 0x64 give nothing.
    if (in >> w >> x >> h && x == 'x' && w > 0 && h > 0 && in.peek() == EOF) {
        return std::make_pair(w, h);
    }
    return std::nullopt;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::pair<int, int>> imageSize(const std::string& path) {
    std::optional<std::string> data = readFile(path);
    if (!data) {
        return std::nullopt;
    }
    // Viewed as unsigned, because bytes above 0x7F could otherwise turn negative in the
    // comparisons and shifts.
    const auto* b = reinterpret_cast<const unsigned char*>(data->data());
    size_t n = data->size();
    auto be32 = [&](size_t i) {
        return (b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3];
    };
    // A PNG has an 8-byte signature, then the header chunk's length and type at 4 bytes each.
    // Width therefore sits at byte 16 and height at byte 20, and 24 bytes suffice.
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
        return std::make_pair(int(be32(16)), int(be32(20)));
    }
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        size_t i = 2;
        // The furthest byte read in a pass is i + 8, so this bound keeps a truncated file from
        // being read past its end.
        while (i + 9 < n) {
            if (b[i] != 0xFF) {
                return std::nullopt;
            }
            unsigned marker = b[i + 1];
            size_t len = (b[i + 2] << 8) | b[i + 3];
            // These three frame headers (baseline, extended and progressive) hold a precision byte
            // at offset 4, then height before width.
            if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
                int h = (b[i + 5] << 8) | b[i + 6];
                int w = (b[i + 7] << 8) | b[i + 8];
                return std::make_pair(w, h);
            }
            // The stored length includes its own two bytes but not the two marker bytes: a segment
            // of length 16 at offset 2 leads to offset 20.
            i += 2 + len;
        }
    }
    return std::nullopt;
}

namespace {

// "{{x,y},{w,h}}" with integers.
bool parseRect(const char* s, AtlasFrame& f) {
    return s && std::sscanf(s, "{{%d,%d},{%d,%d}}", &f.x, &f.y, &f.w, &f.h) == 4;
}

// A property list stores keys and values as alternating siblings, so the value is the element
// right after the matching key. A null dictionary gives null, which lets lookups be chained and
// checked once.
const tinyxml2::XMLElement* valueOf(const tinyxml2::XMLElement* dict, const char* key) {
    for (const auto* k = dict ? dict->FirstChildElement("key") : nullptr; k;
         k = k->NextSiblingElement("key")) {
        if (k->GetText() && std::string(k->GetText()) == key) {
            return k->NextSiblingElement();
        }
    }
    return nullptr;
}

} // namespace

std::optional<AtlasFile> readAtlas(const std::string& path, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        *error = path + ": " + (doc.ErrorStr() ? doc.ErrorStr() : "unreadable");
        return std::nullopt;
    }
    const auto* root = doc.FirstChildElement("plist");
    const auto* dict = root ? root->FirstChildElement("dict") : nullptr;
    const auto* frames = valueOf(dict, "frames");
    const auto* meta = valueOf(dict, "metadata");
    if (!frames || !meta) {
        *error = path + ": no frames or metadata dictionary";
        return std::nullopt;
    }
    AtlasFile atlas;
    const auto* fmt = valueOf(meta, "format");
    // A missing format becomes 0, which the format check in the tests then reports.
    atlas.format = fmt && fmt->GetText() ? std::atoi(fmt->GetText()) : 0;
    const auto* tex = valueOf(meta, "textureFileName");
    atlas.texture = tex && tex->GetText() ? tex->GetText() : "";
    for (const auto* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        const auto* d = k->NextSiblingElement("dict");
        AtlasFrame f;
        const auto* rect = valueOf(d, "frame");
        if (!k->GetText() || !rect || !parseRect(rect->GetText(), f)) {
            *error = path + ": frame without a {{x,y},{w,h}} rectangle";
            return std::nullopt;
        }
        const auto* rot = valueOf(d, "rotated");
        // A property-list boolean is told by the name of its element, not by any text inside it.
        f.rotated = rot && std::string(rot->Name()) == "true";
        atlas.frames[k->GetText()] = f;
    }
    return atlas;
}

std::string envDir(const char* var, const std::string& fallback) {
    // A variable that is set but empty counts as unset.
    const char* v = std::getenv(var);
    return v && *v ? std::string(v) : fallback;
}

} // namespace contenttest
