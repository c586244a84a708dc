#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

/// Builds a ".sprite" animation file (format "SPX3") in memory. Add bitmaps, tile sets,
/// frames and actions; each Add* returns the index that later calls refer to (elements name
/// tile sets and tiles by index, sequence items name frames by index, tile sets name bitmaps
/// by id). Coordinates are pixels, y down, as int16. A bad argument (a value outside int16,
/// an unknown index) makes the call return -1 and is reported by GetError(); Build() then
/// still writes what was accepted, and Check()/WriteFile() report the loader's verdict.
///
///     SPX_Writer w;
///     w.AddBitmap(0);
///     int set = w.AddTileSet(0);              // mode 2: listed tiles
///     int tile = w.AddTile(set, 0, 0, 32, 48);
///     int frame = w.AddFrame(-16, -48, 16, 0);
///     w.AddElement(frame, set, tile, 0, -16, -48);
///     w.AddCollide(frame, -12, -44, 12, 0);
///     int walk = w.AddAction("walk", true);
///     w.AddItem(walk, frame, 100);
///     std::string error;
///     w.WriteFile("out/npc1.sprite", &error);  // and out/npc1.png holds the pixels
class SPX_Writer {
public:
    /// version: the file's version byte (10, 11 or 12; all share one layout).
    explicit SPX_Writer(int version = 12);

    /// Adds a bitmap with the given id (image file "<name><id>.png" when there are several,
    /// "<name>.png" when it is the only one); its index.
    int AddBitmap(int id, int value2 = 0, int value3 = 0);
    /// Adds a mode-1 tile set: a grid of columns x rows cells of the given size cut from the
    /// bitmap with id bitmapId, tile i being cell (i % columns, i / columns); its index.
    int AddGridTileSet(int bitmapId, int cellWidth, int cellHeight, int columns, int rows);
    /// Adds an empty mode-2 tile set (tiles listed with AddTile) on the bitmap with that id.
    int AddTileSet(int bitmapId);
    /// Adds the tile with corners (x1, y1)-(x2, y2) in the image to a mode-2 set; its index.
    int AddTile(int tileSet, int x1, int y1, int x2, int y2);
    /// Adds a frame with bounds (x1, y1)-(x2, y2) relative to the sprite's origin; its size
    /// becomes the sprite's content size. Its index.
    int AddFrame(int x1, int y1, int x2, int y2, int value = 0);
    /// Adds a tile element to a frame: tile `tile` of tile set `tileSet` with its top-left
    /// corner at (x, y), under transform 0..7. Elements draw in order (later on top).
    /// Its index within the frame.
    int AddElement(int frame, int tileSet, int tile, int transform, int x, int y, int value = 0);
    /// Adds a collide (hit) rectangle with corners (x1, y1)-(x2, y2) to a frame; its index.
    int AddCollide(int frame, int x1, int y1, int x2, int y2);
    /// Adds an action (name of at most 127 bytes); withDelays: every item carries a delay.
    /// Its index.
    int AddAction(const std::string& name, bool withDelays, int x1 = 0, int y1 = 0, int x2 = 0,
                  int y2 = 0);
    /// Appends a sequence item showing frame `frame` for delayMs milliseconds (the delay is
    /// written only when the action was added withDelays; otherwise it must be 0). Its index.
    int AddItem(int action, int frame, uint32_t delayMs = 0);

    /// The file's bytes.
    std::vector<uint8_t> Build() const;
    /// "" when the bytes load cleanly with SPX_Data, else a message with the result code
    /// (and the first bad argument, if any).
    std::string Check() const;
    /// Checks, then writes the bytes to path; false with *error set (when given) on failure.
    bool WriteFile(const std::string& path, std::string* error = nullptr) const;
    /// The first rejected argument, or "".
    const std::string& GetError() const { return error_; }

private:
    struct TileSet {
        int mode = 2;
        int bitmapId = 0;
        int cellWidth = 0, cellHeight = 0, columns = 0, rows = 0;
        std::vector<int16_t> tiles; // x1 y1 x2 y2 per tile
    };
    struct Element {
        int value = 0;
        int tileSet = 0, tile = 0, transform = 0, x = 0, y = 0;
    };
    struct Frame {
        int value = 0;
        int16_t bounds[4] = {};
        std::vector<Element> elements;
        std::vector<int16_t> collides; // x1 y1 x2 y2 per rectangle
    };
    struct Item {
        int frame = 0;
        uint32_t delay = 0;
    };
    struct Action {
        std::string name;
        bool withDelays = false;
        int16_t bounds[4] = {};
        std::vector<Item> items;
    };
    struct Bitmap {
        int id = 0, value2 = 0, value3 = 0;
    };

    int fail(const std::string& message);
    bool fits(std::initializer_list<int> values);

    int version_;
    std::string error_;
    std::vector<Bitmap> bitmaps_;
    std::vector<TileSet> tileSets_;
    std::vector<Frame> frames_;
    std::vector<Action> actions_;
};
