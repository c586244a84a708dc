/*
 * Parses a big-endian animation file into tables of bitmaps, tile sets, frames and actions, and
 * refuses content whose indexes would leave those tables. ReadData loads the whole file and passes
 * it to ReadFromMemory, which turns exceptions into result codes around readStream. That step
 * reads the tables in file order, then links tile sets to bitmaps by id. Textures are a separate
 * step through LoadBitmap, which needs the bitmap table filled first.
 */
#include "spx/SPX_Data.h"

#include "io/GE_Path.h"
#include "spx/SPX_ByteReader.h"
#include "spx/SPX_Result.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMagic = 0x53505833; // "SPX3"
constexpr size_t kMaxImageName = 511;

// Fewest bytes a record of each table takes.
template <typename T> constexpr size_t kMinRecordBytes = 1;
template <> constexpr size_t kMinRecordBytes<SPX_Bitmap> = 6;
template <> constexpr size_t kMinRecordBytes<SPX_TileSet> = 5;
template <> constexpr size_t kMinRecordBytes<SPX_Frame> = 16;
template <> constexpr size_t kMinRecordBytes<SPX_Action> = 12;

// Reads a count (int16) and that many records of T into out, handing each one read to
// `read` (while it is still in the cache); 0 or the first failure.
template <typename T, typename Read = void (*)(const T&)>
int readRecords(
    SPX_ByteReader& in, std::vector<T>& out, Read read = [](const T&) {}) {
    int count = in.ReadShort();
    if (count < 0) {
        return SPX_ERROR_READ;
    }
    // A count is only believed as far as the data left could hold it.
    out.clear();
    // With 160 bytes left, a claimed count of 30000 frames reserves only 160 / 16 = 10 entries, so
    // a damaged count cannot force a huge allocation.
    out.reserve(std::min(static_cast<size_t>(count), in.Remaining() / kMinRecordBytes<T>));
    for (int i = 0; i < count; ++i) {
        // The record is filled in place, so one that fails stays in the table as its last entry.
        int result = out.emplace_back().ReadData(in);
        if (result != SPX_OK) {
            return result;
        }
        read(out.back());
    }
    return SPX_OK;
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    // The upper limit keeps the size within int, the type in which ReadData passes it on to
    // ReadFromMemory.
    ok = ok && size >= 0 && size <= 0x7FFFFFFF && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return ok;
}

} // namespace

SPX_Data::~SPX_Data() = default;

// Callers must not touch the object after giving up their reference, since the count reaching zero
// destroys it here.
void SPX_Data::release() {
    if (--refs_ == 0) {
        delete this;
    }
}

int SPX_Data::ReadData(const char* fileName) {
    std::string path = GE_ResolveResourcePath(fileName);
    if (path.empty()) {
        return SPX_ERROR_PATH;
    }
    std::vector<unsigned char> bytes;
    try {
        if (!readWholeFile(path, bytes)) {
            return SPX_ERROR_READ;
        }
    } catch (...) {
        return SPX_ERROR_READ;
    }
    return ReadFromMemory(bytes.data(), static_cast<int>(bytes.size()), fileName);
}

int SPX_Data::ReadFromMemory(const void* bytes, int size, const char* fileName) {
    // A negative size is refused before the cast to size_t could turn it into a huge range. With
    // null bytes the size is ignored and the reader is empty, so the first read throws and the
    // result is SPX_ERROR_READ.
    if (bytes != nullptr && size < 0) {
        return SPX_ERROR_READ;
    }
    SPX_ByteReader in(static_cast<const unsigned char*>(bytes),
                      bytes != nullptr ? static_cast<size_t>(size) : 0);
    int result = SPX_ERROR_READ;
    try {
        result = readStream(in);
        // The name is stored only after a full success, so a failed load leaves it as it was.
        if (result == SPX_OK) {
            fileName_ = fileName != nullptr ? fileName : "";
        }
    } catch (...) {
        result = SPX_ERROR_READ;
    }
    return result;
}

int SPX_Data::readStream(SPX_ByteReader& in) {
    if (in.ReadInt() != kMagic) {
        return SPX_ERROR_VERSION;
    }
    int version = in.ReadByte();
    // The version only decides acceptance: 10, 11 and 12 then go through the same reading steps.
    if (version < 10 || version > 12) {
        return SPX_ERROR_VERSION;
    }
    int result = readRecords(in, bitmaps_);
    if (result == SPX_OK) {
        result = readRecords(in, tileSets_);
    }
    // Tile sets come before frames, so elements are checked against them as they arrive.
    bool elementsValid = true;
    if (result == SPX_OK) {
        // One bad element clears the flag for good, but reading goes on, so a later read failure
        // or an unknown bitmap id is reported ahead of it.
        result = readRecords(in, frames_, [&](const SPX_Frame& frame) {
            elementsValid = elementsValid && elementsFitTileSets(frame);
        });
    }
    if (result == SPX_OK) {
        result = readRecords(in, actions_);
    }
    if (result != SPX_OK) {
        return result;
    }
    for (SPX_TileSet& set : tileSets_) {
        // Files refer to bitmaps by id; the id is resolved to a table index once, here, when all
        // bitmaps are known.
        set.bitmapIndex = GetBitmapIndex(set.bitmapId);
        if (set.bitmapIndex < 0) {
            return SPX_ERROR_BITMAP;
        }
    }
    return elementsValid ? checkInvariants() : SPX_ERROR_READ;
}

// Playback and drawing index the tables without checks, so a file that would make them
// read outside a table is refused: its elements by elementsFitTileSets as frames are read,
// the rest here.
bool SPX_Data::elementsFitTileSets(const SPX_Frame& frame) const {
    for (const SPX_TileElement& tile : frame.elements) {
        // The set index is tested before it is used to fetch tileCount, so the order of these
        // conditions matters. A set of 12 tiles accepts tile indexes 0 to 11.
        if (tile.tileSetIndex < 0 || static_cast<size_t>(tile.tileSetIndex) >= tileSets_.size() ||
            tile.tileIndex < 0 ||
            tile.tileIndex >= tileSets_[static_cast<size_t>(tile.tileSetIndex)].tileCount ||
            tile.transform < 0 || tile.transform > 7) { // the drawing matrix knows 0..7 only
            return false;
        }
    }
    return true;
}

int SPX_Data::checkInvariants() const {
    if (bitmaps_.empty() || actions_.empty()) {
        return SPX_ERROR_READ;
    }
    for (const SPX_Action& action : actions_) {
        if (action.sequence.items.empty()) {
            return SPX_ERROR_READ;
        }
        for (const SPX_SequenceItem& item : action.sequence.items) {
            // This also catches a file without frames: every index is then out of range.
            if (item.frameIndex < 0 || static_cast<size_t>(item.frameIndex) >= frames_.size()) {
                return SPX_ERROR_READ;
            }
        }
    }
    return SPX_OK;
}

// For "hero.png", a single bitmap gives "hero.png", while among several the one with id 7 gives
// "hero7.png". An index outside the table is named with id 0.
std::string SPX_Data::GetImageFileName(const char* name, int index) const {
    std::string base = name != nullptr ? name : "";
    size_t png = base.find(".png");
    std::string file;
    if (bitmaps_.size() == 1) {
        file = png != std::string::npos ? base : base + ".png";
    } else {
        if (png != std::string::npos) {
            base.resize(png);
        }
        int id = index >= 0 && static_cast<size_t>(index) < bitmaps_.size()
                     ? bitmaps_[static_cast<size_t>(index)].id
                     : 0;
        file = base + std::to_string(id) + ".png";
    }
    // The empty string is the failure signal that LoadBitmap tests for.
    return file.size() <= kMaxImageName ? file : std::string();
}

int SPX_Data::LoadBitmap(const char* name, const SPX_TextureLoader& loader) {
    int result = SPX_OK;
    for (size_t i = 0; i < bitmaps_.size(); ++i) {
        // The old texture goes first, so a bitmap whose name is refused, or a call with an empty
        // loader, ends with no texture rather than a stale one.
        bitmaps_[i].texture.reset();
        std::string file = GetImageFileName(name, static_cast<int>(i));
        if (file.empty()) {
            result = SPX_ERROR_READ;
            // One refused name does not stop the others; the error is kept and returned after the
            // remaining bitmaps are loaded.
            continue;
        }
        if (loader) {
            bitmaps_[i].texture = loader(file.c_str());
        }
    }
    return result;
}

int SPX_Data::LoadBitmap(const char* name, int bitmapId, const SPX_TextureLoader& loader) {
    int index = GetBitmapIndex(bitmapId);
    if (index < 0) {
        return SPX_ERROR_BITMAP;
    }
    SPX_Bitmap& bitmap = bitmaps_[static_cast<size_t>(index)];
    // The texture is dropped before the name is checked, so a null or overlong name also leaves
    // this bitmap without one. An unknown id returns earlier and changes nothing.
    bitmap.texture.reset();
    if (name == nullptr || std::strlen(name) > kMaxImageName) {
        return SPX_ERROR_READ;
    }
    if (loader) {
        bitmap.texture = loader(name);
    }
    return SPX_OK;
}

int SPX_Data::GetActionIndex(const char* name) const {
    if (name == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (std::strcmp(actions_[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SPX_Data::GetBitmapIndex(int id) const {
    for (size_t i = 0; i < bitmaps_.size(); ++i) {
        // When ids repeat, the first bitmap wins, and tile sets naming that id are linked to it.
        if (bitmaps_[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
