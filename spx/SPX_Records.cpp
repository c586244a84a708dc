#include "spx/SPX_Records.h"

#include "io/IO_Exception.h"
#include "io/IO_InputDataStream.h"
#include "spx/SPX_Result.h"

#include <algorithm>
#include <cstring>

namespace {

SPX_TileDrawer g_tileDrawer = nullptr;

// Four int16 corners x1, y1, x2, y2.
struct Corners {
    int x1, y1, x2, y2;
};

Corners readCorners(IO_InputDataStream* s) {
    Corners c{};
    c.x1 = s->ReadShort();
    c.y1 = s->ReadShort();
    c.x2 = s->ReadShort();
    c.y2 = s->ReadShort();
    return c;
}

// Runs a record reader, turning any exception (end of data, allocation) into 11.
template <typename Body> int guarded(Body body) {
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

int SPX_Bitmap::ReadData(IO_InputDataStream* stream) {
    return guarded([&] {
        id = stream->ReadShort();
        value2 = stream->ReadShort();
        value3 = stream->ReadShort();
        return SPX_OK;
    });
}

SPX_TileSet::~SPX_TileSet() = default;

int SPX_TileSet::ReadData(IO_InputDataStream* stream) {
    return guarded([&] {
        mode = stream->ReadByte();
        if (mode != 1 && mode != 2) {
            return SPX_ERROR_TYPE;
        }
        bitmapId = stream->ReadShort();
        if (mode == 1) {
            cellWidth = stream->ReadShort();
            cellHeight = stream->ReadShort();
            columns = stream->ReadShort();
            rows = stream->ReadShort();
            if (columns < 0 || rows < 0) {
                return SPX_ERROR_READ;
            }
            tileCount = columns * rows;
            return SPX_OK;
        }
        tileCount = stream->ReadShort();
        if (tileCount < 0) {
            return SPX_ERROR_READ;
        }
        tiles.clear();
        tiles.reserve(static_cast<size_t>(std::min(tileCount, 1024)));
        for (int i = 0; i < tileCount; ++i) {
            Corners c = readCorners(stream);
            tiles.push_back({SPX_CornersToRect(c.x1, c.y1, c.x2, c.y2)});
        }
        return SPX_OK;
    });
}

bool SPX_TileSet::GetTileRect(int i, SPX_FloatRect& out) const {
    if (i < 0 || i >= tileCount) {
        return false;
    }
    if (mode == 2) {
        out = tiles[static_cast<size_t>(i)].rect;
        return true;
    }
    out = {static_cast<float>((i % columns) * cellWidth),
           static_cast<float>((i / columns) * cellHeight), static_cast<float>(cellWidth),
           static_cast<float>(cellHeight)};
    return true;
}

SPX_Element::~SPX_Element() = default;

void SPX_Element::Render(SPX_Sprite*, float, float) {}

int SPX_TileElement::ReadData(IO_InputDataStream* stream) {
    return guarded([&] {
        value = stream->ReadInt();
        tileSetIndex = stream->ReadShort();
        tileIndex = stream->ReadShort();
        transform = stream->ReadByte();
        position.x = stream->ReadShort();
        position.y = stream->ReadShort();
        return SPX_OK;
    });
}

void SPX_TileElement::Render(SPX_Sprite* sprite, float x, float y) {
    if (g_tileDrawer != nullptr) {
        g_tileDrawer(sprite, *this, x, y);
    }
}

int SPX_Frame::ReadData(IO_InputDataStream* stream) {
    return guarded([&] {
        value = stream->ReadInt();
        Corners b = readCorners(stream);
        bounds = SPX_CornersToRect(b.x1, b.y1, b.x2, b.y2);
        int elementCount = stream->ReadShort();
        if (elementCount < 0) {
            return SPX_ERROR_READ;
        }
        elements.clear();
        elements.reserve(static_cast<size_t>(std::min(elementCount, 1024)));
        for (int i = 0; i < elementCount; ++i) {
            if (stream->ReadByte() != 1) {
                return SPX_ERROR_TYPE;
            }
            auto element = std::make_unique<SPX_TileElement>();
            int result = element->ReadData(stream);
            if (result != SPX_OK) {
                return result;
            }
            elements.push_back(std::move(element));
        }
        collideCount = stream->ReadShort();
        if (collideCount < 0) {
            collideCount = 0;
            return SPX_ERROR_READ;
        }
        collides.clear();
        collides.reserve(static_cast<size_t>(std::min(collideCount, 1024)));
        for (int i = 0; i < collideCount; ++i) {
            Corners c = readCorners(stream);
            // The lower edge (y2) is kept as y; the sprite turns it into scene coordinates.
            collides.push_back({static_cast<float>(c.x1), static_cast<float>(c.y2),
                                static_cast<float>(c.x2 - c.x1), static_cast<float>(c.y2 - c.y1)});
        }
        return SPX_OK;
    });
}

void SPX_Frame::Render(SPX_Sprite* sprite, float x, float y) const {
    for (const auto& element : elements) {
        if (element != nullptr) {
            element->Render(sprite, x, y);
        }
    }
}

int SPX_FrameSequence::ReadData(IO_InputDataStream* stream, int count, bool withDelay) {
    return guarded([&] {
        if (count < 0) {
            return SPX_ERROR_READ;
        }
        items.clear();
        items.reserve(static_cast<size_t>(std::min(count, 1024)));
        for (int i = 0; i < count; ++i) {
            SPX_SequenceItem item;
            item.frameIndex = stream->ReadShort();
            if (withDelay) {
                item.delay = static_cast<uint32_t>(stream->ReadInt());
            }
            items.push_back(item);
        }
        return SPX_OK;
    });
}

int SPX_Action::ReadData(IO_InputDataStream* stream) {
    return guarded([&] {
        int length = stream->ReadByte();
        if (length > 127) {
            return SPX_ERROR_READ;
        }
        std::memset(name, 0, sizeof name);
        stream->ReadFull(name, length);
        bool withDelay = stream->ReadByte() == 1;
        Corners b = readCorners(stream);
        bounds = SPX_CornersToRect(b.x1, b.y1, b.x2, b.y2);
        int count = stream->ReadShort();
        return sequence.ReadData(stream, count, withDelay);
    });
}
