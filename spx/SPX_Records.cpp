/*
 * Decodes the binary records of an animation (bitmaps, tile sets, frames with their elements,
 * actions) from a byte reader into plain structs, and passes a frame's tiles on for drawing. The
 * records are read from one running position, so the order of the reads is the file format and
 * must not be rearranged. Indices that point from one record to another are stored as read,
 * without a check here. A result other than 0 may leave a record partly filled. Drawing goes
 * through a single function pointer that the sprite side installs.
 */
#include "spx/SPX_Records.h"

#include "io/IO_Exception.h"
#include "spx/SPX_ByteReader.h"
#include "spx/SPX_Result.h"

#include <algorithm>
#include <cstring>

namespace {

// One pointer for the whole program: the latest SPX_SetTileDrawer call wins.
SPX_TileDrawer g_tileDrawer = nullptr;

// value (int32), tile set and tile (int16), transform (byte), x and y (int16).
constexpr size_t kTileElementBytes = 13;

// Four int16 corners x1, y1, x2, y2.
struct Corners {
    int x1, y1, x2, y2;
};

Corners readCorners(SPX_ByteReader& s) {
    const unsigned char* p = s.Take(8); // the caller keeps none of a rectangle cut short
    return {SPX_ByteReader::Short(p), SPX_ByteReader::Short(p + 2), SPX_ByteReader::Short(p + 4),
            SPX_ByteReader::Short(p + 6)};
}

// Runs a record reader, turning any exception (end of data, allocation) into 11.
template <typename Body> int guarded(Body body) {
    // A code the body returns itself passes through unchanged. Fields assigned before an exception
    // keep their new values, because the body writes straight into the record.
    try {
        return body();
    } catch (...) {
        return SPX_ERROR_READ;
    }
}

} // namespace

void SPX_SetTileDrawer(SPX_TileDrawer drawer) {
    g_tileDrawer = drawer;
}

int SPX_Bitmap::ReadData(SPX_ByteReader& in) {
    return guarded([&] {
        id = in.ReadShort();
        value2 = in.ReadShort();
        value3 = in.ReadShort();
        return SPX_OK;
    });
}

SPX_TileSet::~SPX_TileSet() = default;

int SPX_TileSet::ReadData(SPX_ByteReader& in) {
    return guarded([&] {
        mode = in.ReadByte();
        if (mode != 1 && mode != 2) {
            return SPX_ERROR_TYPE;
        }
        bitmapId = in.ReadShort();
        if (mode == 1) {
            cellWidth = in.ReadShort();
            cellHeight = in.ReadShort();
            columns = in.ReadShort();
            rows = in.ReadShort();
            if (columns < 0 || rows < 0) {
                return SPX_ERROR_READ;
            }
            // Neither factor is negative and both are int16, so the product is at most 32767 *
            // 32767 = 1073676289 and fits an int. With no columns it is 0, and GetTileRect refuses
            // the index before dividing by columns.
            tileCount = columns * rows;
            return SPX_OK;
        }
        tileCount = in.ReadShort();
        if (tileCount < 0) {
            return SPX_ERROR_READ;
        }
        tiles.clear();
        // The count comes from the file before its data is seen, so at most 1024 entries are
        // reserved up front; a longer list simply grows the vector.
        tiles.reserve(static_cast<size_t>(std::min(tileCount, 1024)));
        for (int i = 0; i < tileCount; ++i) {
            Corners c = readCorners(in);
            tiles.push_back({SPX_CornersToRect(c.x1, c.y1, c.x2, c.y2)});
        }
        return SPX_OK;
    });
}

bool SPX_TileSet::GetTileRect(int i, SPX_FloatRect& out) const {
    // In mode 2 this bound protects the access to tiles only after a complete read, when tileCount
    // equals the length of the list.
    if (i < 0 || i >= tileCount) {
        return false;
    }
    if (mode == 2) {
        out = tiles[static_cast<size_t>(i)].rect;
        return true;
    }
    // With 4 columns of 16 x 16 cells, tile 6 lies in column 6 % 4 = 2 and row 6 / 4 = 1, giving
    // (32, 16, 16, 16).
    out = {static_cast<float>((i % columns) * cellWidth),
           static_cast<float>((i / columns) * cellHeight), static_cast<float>(cellWidth),
           static_cast<float>(cellHeight)};
    return true;
}

void SPX_Element::Render(SPX_Sprite*, float, float) const {}

int SPX_TileElement::ReadData(SPX_ByteReader& in) {
    return guarded([&] {
        // A record cut short fails as a whole (the frame drops it), so one bounds check does.
        const unsigned char* p = in.Take(kTileElementBytes);
        value = SPX_ByteReader::Int(p);
        tileSetIndex = SPX_ByteReader::Short(p + 4);
        tileIndex = SPX_ByteReader::Short(p + 6);
        transform = p[8];
        position.x = SPX_ByteReader::Short(p + 9);
        position.y = SPX_ByteReader::Short(p + 11);
        return SPX_OK;
    });
}

void SPX_TileElement::Render(SPX_Sprite* sprite, float x, float y) const {
    if (g_tileDrawer != nullptr) {
        g_tileDrawer(sprite, *this, x, y);
    }
}

int SPX_Frame::ReadData(SPX_ByteReader& in) {
    return guarded([&] {
        value = in.ReadInt();
        Corners b = readCorners(in);
        bounds = SPX_CornersToRect(b.x1, b.y1, b.x2, b.y2);
        int elementCount = in.ReadShort();
        if (elementCount < 0) {
            return SPX_ERROR_READ;
        }
        elements.clear();
        elements.reserve(static_cast<size_t>(std::min(elementCount, 1024)));
        for (int i = 0; i < elementCount; ++i) {
            // No length is stored with an element, so one of another type cannot be skipped and
            // ends the read.
            if (in.ReadByte() != 1) {
                return SPX_ERROR_TYPE;
            }
            int result = elements.emplace_back().ReadData(in);
            if (result != SPX_OK) {
                elements.pop_back(); // a broken element is not kept
                return result;
            }
        }
        collideCount = in.ReadShort();
        if (collideCount < 0) {
            collideCount = 0;
            return SPX_ERROR_READ;
        }
        collides.clear();
        collides.reserve(static_cast<size_t>(std::min(collideCount, 1024)));
        for (int i = 0; i < collideCount; ++i) {
            // Corners (2, 3), (10, 20) become x = 2, y = 20, width 8, height 17.
            Corners c = readCorners(in);
            // The lower edge (y2) is kept as y; the sprite turns it into scene coordinates.
            collides.push_back({static_cast<float>(c.x1), static_cast<float>(c.y2),
                                static_cast<float>(c.x2 - c.x1), static_cast<float>(c.y2 - c.y1)});
        }
        return SPX_OK;
    });
}

void SPX_Frame::Render(SPX_Sprite* sprite, float x, float y) const {
    for (const SPX_TileElement& element : elements) {
        element.Render(sprite, x, y);
    }
}

int SPX_FrameSequence::ReadData(SPX_ByteReader& in, int count, bool withDelay) {
    return guarded([&] {
        if (count < 0) {
            return SPX_ERROR_READ;
        }
        items.clear();
        items.reserve(static_cast<size_t>(std::min(count, 1024)));
        for (int i = 0; i < count; ++i) {
            SPX_SequenceItem item;
            item.frameIndex = in.ReadShort();
            if (withDelay) {
                // A negative stored delay turns into a very long one: -1 becomes 4294967295 ms.
                item.delay = static_cast<uint32_t>(in.ReadInt());
            }
            items.push_back(item);
        }
        return SPX_OK;
    });
}

int SPX_Action::ReadData(SPX_ByteReader& in) {
    return guarded([&] {
        int length = in.ReadByte();
        // Leaves room for the terminating NUL in the 128 bytes of name; the memset below supplies
        // it and wipes a longer earlier name.
        if (length > 127) {
            return SPX_ERROR_READ;
        }
        std::memset(name, 0, sizeof name);
        in.ReadFull(name, length);
        bool withDelay = in.ReadByte() == 1;
        Corners b = readCorners(in);
        bounds = SPX_CornersToRect(b.x1, b.y1, b.x2, b.y2);
        int count = in.ReadShort();
        return sequence.ReadData(in, count, withDelay);
    });
}
