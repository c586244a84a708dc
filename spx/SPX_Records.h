#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class SPX_ByteReader;
class SPX_Sprite;
class SPX_TileElement;
namespace eng {
class Texture2D;
}

/// A float rectangle of the animation model: origin and size, in the file's pixels.
struct SPX_FloatRect {
    float x = 0, y = 0, width = 0, height = 0;
};

/// A float point of the animation model, in the file's pixels (y down).
struct SPX_FloatPoint {
    float x = 0, y = 0;
};

/// Rectangle stored as x = x1, y = y1, width = x2 - x1, height = y2 - y1.
inline SPX_FloatRect SPX_CornersToRect(int x1, int y1, int x2, int y2) {
    return {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
            static_cast<float>(y2 - y1)};
}

/// One image of the animation. The texture is set by the engine-side loader (SPX_Manager);
/// the format code never touches it. Shared with the texture cache.
struct SPX_Bitmap {
    int id = 0;
    int value2 = 0;
    int value3 = 0;
    std::shared_ptr<eng::Texture2D> texture;

    /// Reads id, value 2, value 3 (int16 each); 0 or 11.
    int ReadData(SPX_ByteReader& in);
};

/// One tile: its source rectangle in the image (pixels, y down).
struct SPX_Tile {
    SPX_FloatRect rect;
};

/// Tiles cut from one bitmap: a regular grid (mode 1) or an explicit list (mode 2).
class SPX_TileSet {
public:
    SPX_TileSet() = default;
    SPX_TileSet(const SPX_TileSet&) = default;
    SPX_TileSet(SPX_TileSet&&) = default;
    SPX_TileSet& operator=(const SPX_TileSet&) = default;
    SPX_TileSet& operator=(SPX_TileSet&&) = default;
    virtual ~SPX_TileSet();

    /// Reads one record; 0, 7 (unknown mode) or 11.
    int ReadData(SPX_ByteReader& in);
    /// Source rectangle of tile i: listed (mode 2) or cell i of the grid counted row by
    /// row from the top left (mode 1). False when i is out of range.
    bool GetTileRect(int i, SPX_FloatRect& out) const;

    int mode = 1;
    int bitmapId = 0;
    /// Position of the bitmap in SPX_Data's bitmaps, resolved at the end of the load.
    int bitmapIndex = -1;
    int cellWidth = 0, cellHeight = 0, columns = 0, rows = 0;
    int tileCount = 0;
    /// Filled in mode 2 only.
    std::vector<SPX_Tile> tiles;
};

/// One drawable part of a frame.
class SPX_Element {
public:
    virtual ~SPX_Element() = default;
    /// Draws the element for sprite at offset (x, y) of the frame (y down). Draws nothing here.
    virtual void Render(SPX_Sprite* sprite, float x, float y) const;

    int value = 0;
    SPX_FloatPoint position;
    /// 0..7, how the tile is mirrored or turned.
    int transform = 0;
};

/// An element that draws one tile of a tile set.
class SPX_TileElement final : public SPX_Element {
public:
    /// Reads the record after its type byte; 0 or 11.
    int ReadData(SPX_ByteReader& in);
    /// Draws the tile through the drawer the sprite runtime installed (SPX_SetTileDrawer).
    void Render(SPX_Sprite* sprite, float x, float y) const override;

    int tileSetIndex = 0;
    int tileIndex = 0;
};

/// How tile elements reach the screen. The sprite runtime (engine side) installs its
/// drawer; without one tile elements draw nothing, so the format code links without it.
using SPX_TileDrawer = void (*)(SPX_Sprite* sprite, const SPX_TileElement& element, float x,
                                float y);
/// Installs the tile drawer (null: draw nothing).
void SPX_SetTileDrawer(SPX_TileDrawer drawer);

/// One picture of the animation: tiles drawn in order, plus its hit zones.
class SPX_Frame {
public:
    /// Reads one record; 0, 7 (unknown element type) or 11.
    int ReadData(SPX_ByteReader& in);
    /// Renders every element in order (later ones on top).
    void Render(SPX_Sprite* sprite, float x, float y) const;

    int value = 0;
    /// Its size becomes the sprite's content size.
    SPX_FloatRect bounds;
    /// Drawn in file order.
    std::vector<SPX_TileElement> elements;
    /// Stored as x = x1, y = y2 (the lower edge in file coordinates), w = x2 - x1, h = y2 - y1.
    std::vector<SPX_FloatRect> collides;
    int collideCount = 0;
};

/// One step of an action.
struct SPX_SequenceItem {
    int16_t frameIndex = 0;
    /// Milliseconds; 0 when the file carries none.
    uint32_t delay = 0;
};

/// The frames an action plays, in order.
class SPX_FrameSequence {
public:
    /// Reads count items, each followed by an int32 delay when withDelay; 0 or 11.
    int ReadData(SPX_ByteReader& in, int count, bool withDelay);

    std::vector<SPX_SequenceItem> items;
};

/// A named sequence of frames.
class SPX_Action {
public:
    /// Reads one record; 0 or 11 (a name longer than 127 bytes is malformed).
    int ReadData(SPX_ByteReader& in);

    /// NUL-terminated, at most 127 bytes.
    char name[128] = {};
    SPX_FloatRect bounds;
    SPX_FrameSequence sequence;
};
