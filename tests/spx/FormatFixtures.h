#pragma once

// Animation files written byte by byte from the format's layout tables (big-endian), so
// that the loader is checked against the format rather than against our own writer.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace spxtest {

using Bytes = std::vector<uint8_t>;

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A small valid file in sections, each replaceable by a test.
struct Minimal {
    Bytes header = {'S', 'P', 'X', '3', 10};
    Bytes bitmaps = {0x00, 0x01,                                       // 1 bitmap
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00};              // id 0, values 0, 0
    Bytes tileSets = {0x00, 0x01,                                      // 1 tile set
                      0x02, 0x00, 0x00,                                // mode 2, bitmap id 0
                      0x00, 0x01,                                      // 1 tile
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04}; // 0,0 - 4,4
    Bytes frames = {0x00, 0x01,                                        // 1 frame
                    0x00, 0x00, 0x00, 0x00,                            // value
                    0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04,    // bounds 0,0 - 4,4
                    0x00, 0x01,                                        // 1 element
                    0x01, 0x00, 0x00, 0x00, 0x00,                      // type 1, value 0
                    0x00, 0x00, 0x00, 0x00,                            // tile set 0, tile 0
                    0x00, 0x00, 0x00, 0x00, 0x00,                      // transform 0, x 0, y 0
                    0x00, 0x00};                                       // 0 collide rectangles
    Bytes actions = {0x00, 0x01,                                       // 1 action
                     0x01, 'a',                                        // name "a"
                     0x00,                                             // no delays
                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,   // bounds
                     0x00, 0x01, 0x00, 0x00};                          // 1 item: frame 0

    Bytes bytes() const { return join({header, bitmaps, tileSets, frames, actions}); }
};

// A richer file: two bitmaps, both tile set modes, element fields, a collide rectangle,
// an action with delays and one whose delay flag is 2 (no delays), and trailing bytes.
inline Bytes richFile() {
    return {
        'S',  'P',  'X',  '3',  12,                     // magic, version 12
        0x00, 0x02,                                     // 2 bitmaps
        0x00, 0x00, 0x00, 0x05, 0x00, 0x06,             //   id 0, values 5, 6
        0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00,             //   id 1, values -1, 0
        0x00, 0x02,                                     // 2 tile sets
        0x02, 0x00, 0x01, 0x00, 0x02,                   //   mode 2, bitmap id 1, 2 tiles
        0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x08, //    0,0 - 16,8
        0x00, 0x10, 0x00, 0x04, 0x00, 0x20, 0x00, 0x0C, //    16,4 - 32,12
        0x01, 0x00, 0x00,                               //   mode 1, bitmap id 0
        0x00, 0x08, 0x00, 0x06, 0x00, 0x03, 0x00, 0x02, //    cells 8 x 6, 3 columns, 2 rows
        0x00, 0x02,                                     // 2 frames
        0x01, 0x02, 0x03, 0x04,                         //   value 0x01020304
        0x00, 0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00, 0x32, //   bounds 10,20 - 30,50
        0x00, 0x02,                                     //   2 elements
        0x01, 0x00, 0x00, 0x00, 0x00,                   //     tile, value 0
        0x00, 0x00, 0x00, 0x01,                         //     tile set 0, tile 1
        0x02, 0xFF, 0xFD, 0x00, 0x04,                   //     transform 2, x -3, y 4
        0x01, 0x00, 0x00, 0x00, 0x07,                   //     tile, value 7
        0x00, 0x01, 0x00, 0x05,                         //     tile set 1, tile 5
        0x00, 0x00, 0x00, 0x00, 0x00,                   //     transform 0, x 0, y 0
        0x00, 0x01,                                     //   1 collide rectangle
        0x00, 0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00, 0x32, //     10,20 - 30,50
        0x00, 0x00, 0x00, 0x00,                         //   value 0
        0xFF, 0xF8, 0xFF, 0xF0, 0x00, 0x08, 0x00, 0x00, //   bounds -8,-16 - 8,0
        0x00, 0x00,                                     //   no elements
        0x00, 0x00,                                     //   no collide rectangles
        0x00, 0x02,                                     // 2 actions
        0x04, 'w',  'a',  'l',  'k',                    //   "walk"
        0x01,                                           //   with delays
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   bounds
        0x00, 0x02,                                     //   2 items
        0x00, 0x00, 0x00, 0x00, 0x00, 0x64,             //     frame 0, 100 ms
        0x00, 0x01, 0x00, 0x01, 0x00, 0x00,             //     frame 1, 65536 ms
        0x03, 'd',  'i',  'e',                          //   "die"
        0x02,                                           //   flag 2: no delays
        0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, //   bounds 1,2 - 3,4
        0x00, 0x01,                                     //   1 item
        0x00, 0x01,                                     //     frame 1
        0xDE, 0xAD,                                     // ignored trailing bytes
    };
}

} // namespace spxtest
