/*
 * Checks SPX_Writer in both directions: its output must equal the hand-written fixtures byte for
 * byte, and the loader must read back what it writes. A file is assembled from the bottom up,
 * because each Add call returns an index that later calls take as an argument, or -1 with a
 * message on a bad argument. References between the parts are judged by Check, which reports the
 * loader's result number.
 */
#include "FormatFixtures.h"

#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"
#include "spx/SPX_Writer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using spxtest::Bytes;

// Indexes start at 0 in each table. Tiles and frames are given as two corners, as in the file, not
// as a corner and a size.
TEST(SpxWriter, WritesTheMinimalFileByteForByte) {
    SPX_Writer w(10);
    EXPECT_EQ(w.AddBitmap(0), 0);
    int set = w.AddTileSet(0);
    EXPECT_EQ(w.AddTile(set, 0, 0, 4, 4), 0);
    int frame = w.AddFrame(0, 0, 4, 4);
    EXPECT_EQ(w.AddElement(frame, set, 0, 0, 0, 0), 0);
    int action = w.AddAction("a", false);
    EXPECT_EQ(w.AddItem(action, frame), 0);
    EXPECT_EQ(w.Build(), spxtest::Minimal().bytes());
    EXPECT_EQ(w.Check(), "");
}

TEST(SpxWriter, WritesTheRichFileByteForByte) {
    SPX_Writer w; // version 12
    w.AddBitmap(0, 5, 6);
    w.AddBitmap(1, -1, 0);
    int listed = w.AddTileSet(1);
    w.AddTile(listed, 0, 0, 16, 8);
    w.AddTile(listed, 16, 4, 32, 12);
    // The arguments are the bitmap id, the cell size and then the columns and rows, so tile 5,
    // used below, is the last of 3 * 2.
    int grid = w.AddGridTileSet(0, 8, 6, 3, 2);
    int f0 = w.AddFrame(10, 20, 30, 50, 0x01020304);
    w.AddElement(f0, listed, 1, 2, -3, 4);
    w.AddElement(f0, grid, 5, 0, 0, 0, 7);
    EXPECT_EQ(w.AddCollide(f0, 10, 20, 30, 50), 0);
    int f1 = w.AddFrame(-8, -16, 8, 0);
    int walk = w.AddAction("walk", true);
    w.AddItem(walk, f0, 100);
    w.AddItem(walk, f1, 65536);
    int die = w.AddAction("die", false, 1, 2, 3, 4);
    w.AddItem(die, f1);
    EXPECT_EQ(w.GetError(), "");

    // The hand-written file differs only in its delay flag 2 (the writer writes 0) and its
    // trailing bytes.
    Bytes expected = spxtest::richFile();
    expected.resize(expected.size() - 2);
    const Bytes dieName = {0x03, 'd', 'i', 'e'};
    auto at = std::search(expected.begin(), expected.end(), dieName.begin(), dieName.end());
    ASSERT_NE(at, expected.end());
    // The match covers the length byte and three letters, so offset 4 is the delay flag that
    // follows the name.
    at[4] = 0x00;
    EXPECT_EQ(w.Build(), expected);
}

// A refused call returns -1 and leaves a message naming the reason. 40000 does not fit the signed
// 16-bit id, whose maximum is 32767.
TEST(SpxWriter, RejectsBadArgumentsWithAMessage) {
    SPX_Writer w;
    EXPECT_EQ(w.AddBitmap(40000), -1);
    EXPECT_NE(w.GetError().find("AddBitmap"), std::string::npos);
    EXPECT_NE(w.Check(), "");

    struct Case {
        const char* what;
        int (*call)(SPX_Writer&);
    };
    const Case cases[] = {
        {"tile on a grid set",
         [](SPX_Writer& v) { return v.AddTile(v.AddGridTileSet(0, 4, 4, 1, 1), 0, 0, 4, 4); }},
        {"tile on no set", [](SPX_Writer& v) { return v.AddTile(3, 0, 0, 4, 4); }},
        {"element on no frame", [](SPX_Writer& v) { return v.AddElement(0, 0, 0, 0, 0, 0); }},
        {"collide on no frame", [](SPX_Writer& v) { return v.AddCollide(-1, 0, 0, 1, 1); }},
        {"name of 128 bytes",
         [](SPX_Writer& v) { return v.AddAction(std::string(128, 'a'), false); }},
        {"delay without delays",
         [](SPX_Writer& v) { return v.AddItem(v.AddAction("a", false), 0, 5); }},
        {"item on no action", [](SPX_Writer& v) { return v.AddItem(0, 0); }},
        {"negative grid", [](SPX_Writer& v) { return v.AddGridTileSet(0, 4, 4, -1, 1); }},
    };
    for (const Case& c : cases) {
        // A new writer for each case, so a message left by an earlier one cannot satisfy the
        // check.
        SPX_Writer v;
        EXPECT_EQ(c.call(v), -1) << c.what;
        EXPECT_NE(v.GetError(), "") << c.what;
    }
}

// Here the calls themselves are plausible and the fault lies in the finished file: no content at
// all, a tile set whose bitmap id 7 does not exist, or an element pointing past its tile set.
TEST(SpxWriter, CheckReportsFilesTheLoaderRefuses) {
    SPX_Writer empty;
    EXPECT_NE(empty.Check().find("result 11"), std::string::npos);

    SPX_Writer badBitmap;
    badBitmap.AddBitmap(0);
    badBitmap.AddTileSet(7);
    int frame = badBitmap.AddFrame(0, 0, 1, 1);
    // Gives the file an action with one item, so that the unknown bitmap is the only reason left
    // to refuse it.
    badBitmap.AddItem(badBitmap.AddAction("a", false), frame);
    EXPECT_NE(badBitmap.Check().find("result 4"), std::string::npos);

    SPX_Writer badTile;
    badTile.AddBitmap(0);
    int set = badTile.AddGridTileSet(0, 8, 8, 2, 2);
    frame = badTile.AddFrame(0, 0, 16, 16);
    badTile.AddElement(frame, set, 4, 0, 0, 0); // a 2 x 2 grid has tiles 0..3
    badTile.AddItem(badTile.AddAction("a", false), frame);
    EXPECT_NE(badTile.Check().find("result 11"), std::string::npos);
}

TEST(SpxWriter, WriteFileThenReadData) {
    SPX_Writer w;
    w.AddBitmap(3);
    // Refers to the bitmap by its id 3, although it sits at position 0 in the table.
    int set = w.AddGridTileSet(3, 10, 10, 4, 4);
    int frame = w.AddFrame(0, 0, 40, 40);
    w.AddElement(frame, set, 15, 7, 1, 2);
    w.AddCollide(frame, 0, 0, 40, 40);
    w.AddItem(w.AddAction("idle", true), frame, 250);

    const bulwark::test::TempFolder folder("bulwark-spxw");
    const std::filesystem::path& dir = folder.path();
    std::string path = (dir / "a.sprite").string();
    std::string error;
    ASSERT_TRUE(w.WriteFile(path, &error)) << error;
    SPX_Data data;
    ASSERT_EQ(data.ReadData(path.c_str()), SPX_OK);
    EXPECT_EQ(data.GetActions()[0].sequence.items[0].delay, 250u);
    SPX_FloatRect tile;
    // In a 4 x 4 grid tile 15 is column 3, row 3, so with cells of 10 it starts at 30,30.
    ASSERT_TRUE(data.GetTileSets()[0].GetTileRect(15, tile));
    EXPECT_FLOAT_EQ(tile.x, 30);
    EXPECT_FLOAT_EQ(tile.y, 30);

    // The parent folders do not exist and are not created; the call returns false and fills the
    // error text.
    EXPECT_FALSE(w.WriteFile((dir / "no" / "dir" / "a.sprite").string(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}
