/*
 * Feeds byte arrays and temporary files to SPX_Data and checks the tables it builds, the result
 * codes it returns and the image names it asks for. Tests that need a variant take the small valid
 * file, replace bytes or a whole section and join it again, so one deviation explains the result.
 * Parsing comes first, since image loading and the index lookups work on the tables it fills. The
 * path resolver outlives a test, so the test that installs one puts null back.
 */
#include "FormatFixtures.h"

#include "io/GE_Path.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using spxtest::Bytes;
using spxtest::Minimal;

namespace {

// Keeps only the result code; the parsed data goes away on return. For tests that care whether a
// file is accepted, not what it holds.
int load(const Bytes& bytes) {
    SPX_Data data;
    return data.ReadFromMemory(bytes.data(), static_cast<int>(bytes.size()), "x.sprite");
}

// Takes a width and height, whereas the file stores two corners: 16,4 - 32,12 is expected here as
// 16, 4, 16, 8.
void expectRect(const SPX_FloatRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

} // namespace

// Nearly every field in the file has a distinct or non-zero value somewhere, so a swapped field, a
// wrong byte order or a lost sign shows up as a mismatch.
TEST(SpxLoader, ReadsEveryFieldOfTheRichFile) {
    Bytes bytes = spxtest::richFile();
    SPX_Data data;
    ASSERT_EQ(data.ReadFromMemory(bytes.data(), static_cast<int>(bytes.size()), "rich.sprite"),
              SPX_OK);
    EXPECT_EQ(data.GetFileName(), "rich.sprite");

    ASSERT_EQ(data.GetBitmaps().size(), 2u);
    EXPECT_EQ(data.GetBitmaps()[0].value2, 5);
    EXPECT_EQ(data.GetBitmaps()[0].value3, 6);
    EXPECT_EQ(data.GetBitmaps()[1].id, 1);
    EXPECT_EQ(data.GetBitmaps()[1].value2, -1);
    // Parsing creates no textures; the pointer stays null until images are loaded.
    EXPECT_EQ(data.GetBitmaps()[0].texture, nullptr);

    ASSERT_EQ(data.GetTileSets().size(), 2u);
    const SPX_TileSet& listed = data.GetTileSets()[0];
    EXPECT_EQ(listed.mode, 2);
    EXPECT_EQ(listed.bitmapId, 1);
    // The file names a bitmap by id; the loader resolves that id to a position in the bitmap table
    // and keeps both.
    EXPECT_EQ(listed.bitmapIndex, 1);
    EXPECT_EQ(listed.tileCount, 2);
    expectRect(listed.tiles[1].rect, 16, 4, 16, 8);
    const SPX_TileSet& grid = data.GetTileSets()[1];
    EXPECT_EQ(grid.mode, 1);
    EXPECT_EQ(grid.bitmapIndex, 0);
    EXPECT_EQ(grid.cellWidth, 8);
    EXPECT_EQ(grid.cellHeight, 6);
    EXPECT_EQ(grid.tileCount, 6);
    // A grid set stores no rectangles. GetTileRect works them out from the cell size: tile 5 with
    // 3 columns is column 2, row 1, hence x 2 * 8 = 16 and y 1 * 6 = 6.
    EXPECT_TRUE(grid.tiles.empty());
    SPX_FloatRect cell;
    ASSERT_TRUE(grid.GetTileRect(5, cell));
    expectRect(cell, 16, 6, 8, 6);
    // Six tiles make 5 the last index. Out-of-range indexes, negative ones included, return false
    // for both kinds of set.
    EXPECT_FALSE(grid.GetTileRect(6, cell));
    EXPECT_FALSE(listed.GetTileRect(-1, cell));

    ASSERT_EQ(data.GetFrames().size(), 2u);
    const SPX_Frame& f0 = data.GetFrames()[0];
    EXPECT_EQ(f0.value, 0x01020304);
    expectRect(f0.bounds, 10, 20, 20, 30);
    ASSERT_EQ(f0.elements.size(), 2u);
    const SPX_TileElement* e0 = &f0.elements[0];
    EXPECT_EQ(e0->tileSetIndex, 0);
    EXPECT_EQ(e0->tileIndex, 1);
    EXPECT_EQ(e0->transform, 2);
    EXPECT_FLOAT_EQ(e0->position.x, -3);
    EXPECT_FLOAT_EQ(e0->position.y, 4);
    const SPX_TileElement* e1 = &f0.elements[1];
    EXPECT_EQ(e1->value, 7);
    EXPECT_EQ(e1->tileIndex, 5);
    ASSERT_EQ(f0.collideCount, 1);
    // The collide rectangle keeps its lower edge (y2) as y.
    expectRect(f0.collides[0], 10, 50, 20, 30);
    expectRect(data.GetFrames()[1].bounds, -8, -16, 16, 16);

    ASSERT_EQ(data.GetActions().size(), 2u);
    const SPX_Action& walk = data.GetActions()[0];
    EXPECT_STREQ(walk.name, "walk");
    ASSERT_EQ(walk.sequence.items.size(), 2u);
    EXPECT_EQ(walk.sequence.items[0].frameIndex, 0);
    EXPECT_EQ(walk.sequence.items[0].delay, 100u);
    // The delay is a four-byte field: 00 01 00 00 is 65536, which a 16-bit read would turn into 0
    // or 1.
    EXPECT_EQ(walk.sequence.items[1].delay, 65536u);
    const SPX_Action& die = data.GetActions()[1];
    EXPECT_STREQ(die.name, "die");
    expectRect(die.bounds, 1, 2, 2, 2);
    ASSERT_EQ(die.sequence.items.size(), 1u);
    EXPECT_EQ(die.sequence.items[0].frameIndex, 1);
    EXPECT_EQ(die.sequence.items[0].delay, 0u);

    EXPECT_EQ(data.GetActionIndex("die"), 1);
    // Names must match whole and in case; a prefix, another case or null gives -1.
    EXPECT_EQ(data.GetActionIndex("Die"), -1);
    EXPECT_EQ(data.GetActionIndex("wal"), -1);
    EXPECT_EQ(data.GetActionIndex(nullptr), -1);
    EXPECT_EQ(data.GetBitmapIndex(1), 1);
    // The argument is an id, not a position, and an id that is not in the table gives -1.
    EXPECT_EQ(data.GetBitmapIndex(2), -1);
}

// Each case differs from the small valid file in one respect and names the code expected for it.
// Versions 10 to 12 are accepted, and a wrong magic gives the same code as a wrong version.
TEST(SpxLoader, ResultCodes) {
    struct Case {
        const char* what;
        Bytes bytes;
        int expected;
    };
    // Builds a fresh valid file for each case, so changes never add up between cases.
    auto with = [](auto change) {
        Minimal m;
        change(m);
        return m.bytes();
    };
    // The indexes below count bytes within one section. In frames, 16 is the element type, 21-22
    // the tile set index, 23-24 the tile index and 25 the transform; in tileSets, 2 is the mode,
    // 3-4 the bitmap id and 5-6 the tile count.
    const Case cases[] = {
        {"minimal", Minimal().bytes(), SPX_OK},
        {"version 11", with([](Minimal& m) { m.header[4] = 11; }), SPX_OK},
        {"version 12", with([](Minimal& m) { m.header[4] = 12; }), SPX_OK},
        {"version 9", with([](Minimal& m) { m.header[4] = 9; }), SPX_ERROR_VERSION},
        {"version 13", with([](Minimal& m) { m.header[4] = 13; }), SPX_ERROR_VERSION},
        {"magic SPX2", with([](Minimal& m) { m.header[3] = '2'; }), SPX_ERROR_VERSION},
        {"empty file", {}, SPX_ERROR_READ},
        {"tile set mode 3", with([](Minimal& m) { m.tileSets[2] = 3; }), SPX_ERROR_TYPE},
        {"tile set mode 0", with([](Minimal& m) { m.tileSets[2] = 0; }), SPX_ERROR_TYPE},
        {"element type 2", with([](Minimal& m) { m.frames[16] = 2; }), SPX_ERROR_TYPE},
        {"unknown bitmap id", with([](Minimal& m) {
             // Two bitmaps with ids 0 and 1, while the tile set asks for id 7.
             m.bitmaps = {0x00, 0x02, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0, 0, 0, 0};
             m.tileSets[4] = 7;
         }),
         SPX_ERROR_BITMAP},
        {"negative bitmap count", with([](Minimal& m) {
             // Counts are signed 16-bit values, so FF FF reads as -1. It has to be refused before
             // it is used as a size.
             m.bitmaps = {0xFF, 0xFF};
         }),
         SPX_ERROR_READ},
        {"negative tile count", with([](Minimal& m) { m.tileSets[5] = 0x80; }), SPX_ERROR_READ},
        {"negative collide count", with([](Minimal& m) {
             // The collide count is the last field of the only frame, hence the last two bytes of
             // the section.
             m.frames[m.frames.size() - 2] = 0xFF;
             m.frames[m.frames.size() - 1] = 0xFF;
         }),
         SPX_ERROR_READ},
        {"action name of 128 bytes", with([](Minimal& m) {
             // The length byte 0x80 is 128, one more than the longest name accepted. The rest of
             // the action is well formed, so only the length can cause the refusal.
             m.actions = {0x00, 0x01, 0x80};
             m.actions.insert(m.actions.end(), 128, 'n');
             m.actions.insert(m.actions.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
         }),
         SPX_ERROR_READ},
        // Files that would make playback or drawing read outside a table.
        {"no bitmap", with([](Minimal& m) {
             // The tile sets and the frame's elements go too, so nothing refers to a missing
             // bitmap and the zero count alone is at fault.
             m.bitmaps = {0x00, 0x00};
             m.tileSets = {0x00, 0x00};
             m.frames = {0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 0, 0, 0};
         }),
         SPX_ERROR_READ},
        {"no action", with([](Minimal& m) {
             m.actions = {0x00, 0x00};
         }),
         SPX_ERROR_READ},
        {"empty sequence", with([](Minimal& m) {
             // After the name come the delay flag, eight bytes of bounds and an item count of 0.
             m.actions = {0x00, 0x01, 0x01, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
         }),
         SPX_ERROR_READ},
        {"frame index past the table", with([](Minimal& m) { m.actions.back() = 0x01; }),
         SPX_ERROR_READ},
        {"negative frame index", with([](Minimal& m) {
             // FF FF is frame -1, which a check against the upper bound alone would let through.
             m.actions[m.actions.size() - 2] = 0xFF;
             m.actions.back() = 0xFF;
         }),
         SPX_ERROR_READ},
        {"tile set index past the table", with([](Minimal& m) { m.frames[22] = 1; }),
         SPX_ERROR_READ},
        {"tile index past the set", with([](Minimal& m) { m.frames[24] = 1; }), SPX_ERROR_READ},
        {"negative tile index", with([](Minimal& m) { m.frames[23] = 0xFF; }), SPX_ERROR_READ},
        {"tile transform 7", with([](Minimal& m) { m.frames[25] = 7; }), SPX_OK},
        {"tile transform 8", with([](Minimal& m) { m.frames[25] = 8; }), SPX_ERROR_READ},
        {"tile transform 0xFF", with([](Minimal& m) { m.frames[25] = 0xFF; }), SPX_ERROR_READ},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.bytes), c.expected) << c.what;
    }
}

// With the flag at 1 each item would take six bytes, a frame index and a delay. Here two items
// occupy four bytes in total, so reading delays for any other flag value would run off the end.
TEST(SpxLoader, DelayFlagOtherThanOneMeansTwoByteItems) {
    for (uint8_t flag : {0, 2, 255}) {
        Minimal m;
        m.actions = {0x00, 0x01, 0x01, 'a', flag, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0};
        Bytes bytes = m.bytes();
        SPX_Data data;
        ASSERT_EQ(data.ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())), SPX_OK);
        EXPECT_EQ(data.GetActions()[0].sequence.items.size(), 2u);
        EXPECT_EQ(data.GetActions()[0].sequence.items[1].delay, 0u);
    }
}

// 127 is the longest length accepted, and the name must come back unshortened. Changing only its
// first letter then has to make the lookup fail.
TEST(SpxLoader, NameOf127BytesIsStoredWhole) {
    std::string name(127, 'x');
    name[0] = 'N';
    Minimal m;
    m.actions = {0x00, 0x01, 0x7F};
    m.actions.insert(m.actions.end(), name.begin(), name.end());
    m.actions.insert(m.actions.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    Bytes bytes = m.bytes();
    SPX_Data data;
    ASSERT_EQ(data.ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())), SPX_OK);
    EXPECT_EQ(std::string(data.GetActions()[0].name), name);
    EXPECT_EQ(data.GetActionIndex(name.c_str()), 0);
    name[0] = 'n';
    EXPECT_EQ(data.GetActionIndex(name.c_str()), -1);
}

// Cuts the file at every possible length, so each field is once the one that is incomplete. Even a
// cut inside the magic counts as a read error, not a version error.
TEST(SpxLoader, EveryTruncationGivesElevenWithoutThrowing) {
    Bytes bytes = spxtest::richFile();
    const size_t end = bytes.size() - 2; // the trailing bytes are not part of the file
    for (size_t n = 0; n < end; ++n) {
        // The prefix is copied into a vector of its own, so a read past the cut leaves the buffer
        // instead of finding the rest of the file.
        EXPECT_EQ(load(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n))), SPX_ERROR_READ)
            << "cut after " << n << " bytes";
    }
    EXPECT_EQ(load(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(end))), SPX_OK);
    SPX_Data data;
    EXPECT_EQ(data.ReadFromMemory(nullptr, 10), SPX_ERROR_READ);
}

namespace {

std::string g_ghostResolved;
// Answers a single name with a path set by the test and has no answer for others. The path travels
// through a global because a plain function cannot capture it.
std::string ghostResolver(const char* name) {
    return std::string(name) == "ghost.sprite" ? g_ghostResolved : "";
}

} // namespace

// Separates two failures: a path that cannot be resolved to a file, a directory included, gives
// SPX_ERROR_PATH, while one that resolves but cannot be opened gives SPX_ERROR_READ.
TEST(SpxLoader, ReadDataResolvesThenReadsTheFile) {
    const bulwark::test::TempFolder folder("bulwark-spx");
    const std::filesystem::path& dir = folder.path();
    std::string path = (dir / "npc3.sprite").string();
    Bytes bytes = spxtest::richFile();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));

    // With no resolver installed, the full path is used as given.
    GE_SetResourcePathResolver(nullptr);
    SPX_Data data;
    EXPECT_EQ(data.ReadData(path.c_str()), SPX_OK);
    EXPECT_EQ(data.GetFileName(), path);
    SPX_Data missing;
    EXPECT_EQ(missing.ReadData((dir / "npc4.sprite").string().c_str()), SPX_ERROR_PATH);
    EXPECT_EQ(missing.ReadData(dir.string().c_str()), SPX_ERROR_PATH);

    // A path that the lookup answers but that cannot be read.
    g_ghostResolved = (dir / "gone" / "ghost.sprite").string();
    GE_SetResourcePathResolver(ghostResolver);
    SPX_Data ghost;
    EXPECT_EQ(ghost.ReadData("ghost.sprite"), SPX_ERROR_READ);
    GE_SetResourcePathResolver(nullptr);
}

// With one bitmap the name is used as it is, gaining .png if it has none. With several, the
// extension is cut off and each bitmap's id is added: ids 0 and 2 give enemy0.png and enemy2.png,
// so the number is the id and not the position.
TEST(SpxLoader, ImageNamesForOneOrSeveralBitmaps) {
    struct Case {
        Bytes bitmaps;
        const char* name;
        std::vector<std::string> expected;
    };
    const Bytes one = {0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0};
    const Bytes ids02 = {0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0};
    const Case cases[] = {
        {one, "enemy.png", {"enemy.png"}},
        {one, "enemy", {"enemy.png"}},
        {ids02, "enemy.png", {"enemy0.png", "enemy2.png"}},
        {ids02, "enemy", {"enemy0.png", "enemy2.png"}},
        {ids02, "npc3.png.old", {"npc30.png", "npc32.png"}},
    };
    for (const Case& c : cases) {
        Minimal m;
        m.bitmaps = c.bitmaps;
        Bytes bytes = m.bytes();
        SPX_Data data;
        ASSERT_EQ(data.ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())), SPX_OK);
        std::vector<std::string> asked;
        EXPECT_EQ(data.LoadBitmap(c.name,
                                  [&](const char* file) {
                                      asked.emplace_back(file);
                                      // A null texture is enough here: the result stays SPX_OK,
                                      // and only the requested names matter.
                                      return std::shared_ptr<eng::Texture2D>();
                                  }),
                  SPX_OK);
        EXPECT_EQ(asked, c.expected) << c.name;
    }
}

// The overload with an id loads one bitmap and uses the name unchanged, without adding the id. An
// unknown id fails before the loader is called.
TEST(SpxLoader, LoadBitmapByIdAndOverlongNames) {
    Minimal m;
    m.bitmaps = {0x00, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0x00, 0x02, 0, 0, 0, 0};
    Bytes bytes = m.bytes();
    SPX_Data data;
    ASSERT_EQ(data.ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())), SPX_OK);
    std::vector<std::string> asked;
    auto loader = [&](const char* file) {
        asked.emplace_back(file);
        return std::shared_ptr<eng::Texture2D>();
    };
    EXPECT_EQ(data.LoadBitmap("other.png", 2, loader), SPX_OK);
    EXPECT_EQ(data.LoadBitmap("other.png", 1, loader), SPX_ERROR_BITMAP);
    EXPECT_EQ(asked, std::vector<std::string>{"other.png"});

    // Composed names are limited to 511 bytes: beyond, the image is refused, not cut.
    asked.clear();
    // 506 characters, one digit and .png make 511, which just fits; 507 make 512.
    EXPECT_EQ(data.LoadBitmap(std::string(506, 'a').c_str(), loader), SPX_OK);
    EXPECT_EQ(asked.size(), 2u);
    asked.clear();
    EXPECT_EQ(data.LoadBitmap(std::string(507, 'a').c_str(), loader), SPX_ERROR_READ);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(data.LoadBitmap(std::string(512, 'a').c_str(), 0, loader), SPX_ERROR_READ);
}

// A new object counts as one reference and deletes itself when the last is released, so it has to
// live on the heap here.
TEST(SpxData, ReferenceCounting) {
    auto* data = new SPX_Data();
    EXPECT_EQ(data->retainCount(), 1);
    data->retain();
    EXPECT_EQ(data->retainCount(), 2);
    data->release();
    EXPECT_EQ(data->retainCount(), 1);
    data->release(); // deletes; the sanitizer reports a leak otherwise
}
