/*
 * Collects bitmaps, tile sets, frames and actions in vectors, then turns them into one big-endian
 * byte stream. The Add* calls check their arguments and append a record, returning its position; a
 * rejected call goes through fail and leaves the tables as they were. Build walks the tables in a
 * fixed order and can run at any time, since it changes nothing. Check runs Build's bytes through
 * SPX_Data, and WriteFile touches the disk only once Check has found no problem.
 */
#include "spx/SPX_Writer.h"

#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"

#include <cstdio>
#include <fstream>
#include <limits>

namespace {

// Growing output buffer for Build. Multi-byte values go out most significant byte first, whatever
// the byte order of the machine.
class Bytes {
public:
    void u8(int v) { out.push_back(static_cast<uint8_t>(v)); }
    // The cast to uint16_t keeps the two's complement bits, so -16 becomes 0xFFF0 and is stored as
    // FF F0. Nothing is range-checked here; a wider value would lose its upper bits.
    void i16(int v) {
        auto u = static_cast<uint16_t>(v);
        u8(u >> 8);
        u8(u & 0xFF);
    }
    void i32(uint32_t v) {
        // The shifts run 24, 16, 8, 0, so a delay of 100 is written as 00 00 00 64.
        for (int shift = 24; shift >= 0; shift -= 8) {
            u8(static_cast<int>((v >> shift) & 0xFF));
        }
    }
    std::vector<uint8_t> out;
};

bool inInt16(int v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

bool validIndex(int i, size_t size) {
    // The sign is tested first, because -1 cast to size_t would become a huge number. A -1
    // returned by a failed Add* call is therefore refused when it is passed on as a container
    // index.
    return i >= 0 && static_cast<size_t>(i) < size;
}

} // namespace

SPX_Writer::SPX_Writer(int version) : version_(version) {}

int SPX_Writer::fail(const std::string& message) {
    // Only the first message is kept, since later failures often follow from the -1 that the first
    // one returned. Nothing clears it, so after one rejection Check keeps failing for this writer.
    if (error_.empty()) {
        error_ = message;
    }
    return -1;
}

bool SPX_Writer::fits(std::initializer_list<int> values) {
    for (int v : values) {
        if (!inInt16(v)) {
            return false;
        }
    }
    return true;
}

int SPX_Writer::AddBitmap(int id, int value2, int value3) {
    if (!fits({id, value2, value3})) {
        return fail("AddBitmap: a value is outside int16");
    }
    // The returned index and the id are separate numbers: the first bitmap added with id 7 returns
    // 0, yet tile sets must name it as 7.
    bitmaps_.push_back({id, value2, value3});
    return static_cast<int>(bitmaps_.size()) - 1;
}

int SPX_Writer::AddGridTileSet(int bitmapId, int cellWidth, int cellHeight, int columns, int rows) {
    if (!fits({bitmapId, cellWidth, cellHeight, columns, rows}) || columns < 0 || rows < 0) {
        return fail("AddGridTileSet: a value is outside int16 (or a negative grid)");
    }
    TileSet set;
    // Mode 1 makes Build write the four grid numbers instead of a tile list, and makes AddTile
    // refuse this set.
    set.mode = 1;
    set.bitmapId = bitmapId;
    set.cellWidth = cellWidth;
    set.cellHeight = cellHeight;
    set.columns = columns;
    set.rows = rows;
    tileSets_.push_back(std::move(set));
    return static_cast<int>(tileSets_.size()) - 1;
}

int SPX_Writer::AddTileSet(int bitmapId) {
    if (!fits({bitmapId})) {
        return fail("AddTileSet: the bitmap id is outside int16");
    }
    // The mode stays at its default of 2, which is what AddTile requires.
    TileSet set;
    set.bitmapId = bitmapId;
    tileSets_.push_back(std::move(set));
    return static_cast<int>(tileSets_.size()) - 1;
}

int SPX_Writer::AddTile(int tileSet, int x1, int y1, int x2, int y2) {
    // The index test must come first: it short-circuits the mode lookup, which would otherwise
    // read outside the vector.
    if (!validIndex(tileSet, tileSets_.size()) ||
        tileSets_[static_cast<size_t>(tileSet)].mode != 2) {
        return fail("AddTile: tile set " + std::to_string(tileSet) +
                    " is not a listed (mode 2) set");
    }
    TileSet& set = tileSets_[static_cast<size_t>(tileSet)];
    // Corners lie flat, four numbers per tile, so size / 4 is the tile count. The count is written
    // in 16 bits, so a set stops at 32767 tiles, the last having index 32766.
    if (!fits({x1, y1, x2, y2}) || set.tiles.size() / 4 >= 32767) {
        return fail("AddTile: a corner is outside int16, or the set is full");
    }
    set.tiles.insert(set.tiles.end(), {static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                       static_cast<int16_t>(x2), static_cast<int16_t>(y2)});
    return static_cast<int>(set.tiles.size() / 4) - 1;
}

int SPX_Writer::AddFrame(int x1, int y1, int x2, int y2, int value) {
    if (!fits({x1, y1, x2, y2})) {
        return fail("AddFrame: a corner is outside int16");
    }
    Frame frame;
    // Not range-checked, because this value has a full 32-bit field in the file.
    frame.value = value;
    frame.bounds[0] = static_cast<int16_t>(x1);
    frame.bounds[1] = static_cast<int16_t>(y1);
    frame.bounds[2] = static_cast<int16_t>(x2);
    frame.bounds[3] = static_cast<int16_t>(y2);
    frames_.push_back(std::move(frame));
    return static_cast<int>(frames_.size()) - 1;
}

int SPX_Writer::AddElement(int frame, int tileSet, int tile, int transform, int x, int y,
                           int value) {
    if (!validIndex(frame, frames_.size())) {
        return fail("AddElement: no frame " + std::to_string(frame));
    }
    // The transform is stored in one byte, hence 0 to 255 here. The tile set and tile need only
    // fit their fields, so an element may name a set that is added later; Check leaves the
    // judgement to the loader.
    if (!fits({tileSet, tile, x, y}) || transform < 0 || transform > 255) {
        return fail("AddElement: a value is outside its field");
    }
    Frame& f = frames_[static_cast<size_t>(frame)];
    f.elements.push_back({value, tileSet, tile, transform, x, y});
    return static_cast<int>(f.elements.size()) - 1;
}

int SPX_Writer::AddCollide(int frame, int x1, int y1, int x2, int y2) {
    if (!validIndex(frame, frames_.size())) {
        return fail("AddCollide: no frame " + std::to_string(frame));
    }
    if (!fits({x1, y1, x2, y2})) {
        return fail("AddCollide: a corner is outside int16");
    }
    Frame& f = frames_[static_cast<size_t>(frame)];
    f.collides.insert(f.collides.end(), {static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                         static_cast<int16_t>(x2), static_cast<int16_t>(y2)});
    // Numbering restarts in each frame. After a frame's second rectangle the vector holds 8
    // numbers, and 8 / 4 - 1 gives index 1.
    return static_cast<int>(f.collides.size() / 4) - 1;
}

int SPX_Writer::AddAction(const std::string& name, bool withDelays, int x1, int y1, int x2,
                          int y2) {
    // The length goes into a single byte, and 127 is the most a signed byte can hold. Bytes count,
    // not characters: 43 characters of three bytes each make 129 and are refused.
    if (name.size() > 127) {
        return fail("AddAction: the name '" + name + "' is longer than 127 bytes");
    }
    if (!fits({x1, y1, x2, y2})) {
        return fail("AddAction: a corner is outside int16");
    }
    Action action;
    action.name = name;
    action.withDelays = withDelays;
    action.bounds[0] = static_cast<int16_t>(x1);
    action.bounds[1] = static_cast<int16_t>(y1);
    action.bounds[2] = static_cast<int16_t>(x2);
    action.bounds[3] = static_cast<int16_t>(y2);
    actions_.push_back(std::move(action));
    return static_cast<int>(actions_.size()) - 1;
}

int SPX_Writer::AddItem(int action, int frame, uint32_t delayMs) {
    if (!validIndex(action, actions_.size())) {
        return fail("AddItem: no action " + std::to_string(action));
    }
    Action& a = actions_[static_cast<size_t>(action)];
    // Only the range is tested, so items may be added before the frames they show.
    if (!fits({frame})) {
        return fail("AddItem: frame index outside int16");
    }
    // Build writes no delay for such an action, so a non-zero one is refused rather than silently
    // lost.
    if (!a.withDelays && delayMs != 0) {
        return fail("AddItem: action '" + a.name + "' was added without delays");
    }
    a.items.push_back({frame, delayMs});
    return static_cast<int>(a.items.size()) - 1;
}

// Every table starts with its count, and records vary in length, so a reader has to go through
// them in exactly this order. A writer with nothing added gives 13 bytes: 4 for the magic, 1 for
// the version and four 2-byte counts.
std::vector<uint8_t> SPX_Writer::Build() const {
    Bytes b;
    b.i32(0x53505833); // "SPX3"
    b.u8(version_);
    b.i16(static_cast<int>(bitmaps_.size()));
    for (const Bitmap& bitmap : bitmaps_) {
        b.i16(bitmap.id);
        b.i16(bitmap.value2);
        b.i16(bitmap.value3);
    }
    b.i16(static_cast<int>(tileSets_.size()));
    for (const TileSet& set : tileSets_) {
        b.u8(set.mode);
        b.i16(set.bitmapId);
        // A grid set always takes 11 bytes, while a listed set takes 5 plus 8 per tile. The mode
        // byte written above tells a reader which form follows.
        if (set.mode == 1) {
            b.i16(set.cellWidth);
            b.i16(set.cellHeight);
            b.i16(set.columns);
            b.i16(set.rows);
        } else {
            b.i16(static_cast<int>(set.tiles.size() / 4));
            for (int16_t v : set.tiles) {
                b.i16(v);
            }
        }
    }
    b.i16(static_cast<int>(frames_.size()));
    for (const Frame& frame : frames_) {
        b.i32(static_cast<uint32_t>(frame.value));
        for (int16_t v : frame.bounds) {
            b.i16(v);
        }
        b.i16(static_cast<int>(frame.elements.size()));
        for (const Element& e : frame.elements) {
            b.u8(1); // tile element
            b.i32(static_cast<uint32_t>(e.value));
            b.i16(e.tileSet);
            b.i16(e.tile);
            b.u8(e.transform);
            b.i16(e.x);
            b.i16(e.y);
        }
        b.i16(static_cast<int>(frame.collides.size() / 4));
        for (int16_t v : frame.collides) {
            b.i16(v);
        }
    }
    b.i16(static_cast<int>(actions_.size()));
    for (const Action& action : actions_) {
        b.u8(static_cast<int>(action.name.size()));
        // The name has no terminator; the length byte before it marks its end. "walk" is stored as
        // 04 77 61 6C 6B.
        b.out.insert(b.out.end(), action.name.begin(), action.name.end());
        b.u8(action.withDelays ? 1 : 0);
        for (int16_t v : action.bounds) {
            b.i16(v);
        }
        b.i16(static_cast<int>(action.items.size()));
        for (const Item& item : action.items) {
            b.i16(item.frame);
            // The flag byte written above decides the item size for the whole action: 6 bytes with
            // delays, 2 without.
            if (action.withDelays) {
                b.i32(item.delay);
            }
        }
    }
    // The explicit move is needed because out is a member of b: returning it plainly would copy
    // the whole buffer.
    return std::move(b.out);
}

std::string SPX_Writer::Check() const {
    // Rejected arguments are reported first, because the records that were accepted may still load
    // well without the missing one.
    if (!error_.empty()) {
        return error_;
    }
    // Counts are written as 16 bits, and 32768 would come out as 80 00, which is negative when
    // read as int16.
    if (bitmaps_.size() > 32767 || tileSets_.size() > 32767 || frames_.size() > 32767 ||
        actions_.size() > 32767) {
        return "a table holds more than 32767 records";
    }
    std::vector<uint8_t> bytes = Build();
    SPX_Data data;
    // The loader itself acts as the validator, so its rules need no second copy here.
    int result = data.ReadFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    if (result == SPX_OK) {
        return {};
    }
    // The last text covers all remaining result codes, which is why it lists several causes; the
    // number in the message tells them apart.
    const char* why = result == SPX_ERROR_BITMAP    ? "a tile set names a bitmap id no bitmap has"
                      : result == SPX_ERROR_VERSION ? "the version is outside 10..12"
                                                    : "no bitmap, no action, an empty sequence or "
                                                      "an index out of range";
    return "the animation does not load (result " + std::to_string(result) + "): " + why;
}

bool SPX_Writer::WriteFile(const std::string& path, std::string* error) const {
    std::string problem = Check();
    if (problem.empty()) {
        std::vector<uint8_t> bytes = Build();
        // Truncation replaces an existing file, but a failed Check never gets this far and leaves
        // the old file untouched.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so the stream is tested only afterwards. A failed
        // open shows up here too, as writing to such a stream does nothing and its error state
        // stays set.
        file.close();
        if (!file) {
            problem = "cannot write " + path;
        }
    }
    // On success *error keeps whatever it held before, so callers should go by the return value.
    if (!problem.empty() && error != nullptr) {
        *error = path + ": " + problem;
    }
    return problem.empty();
}
