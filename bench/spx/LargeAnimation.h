#pragma once

#include "spx/SPX_Writer.h"

#include <cstdint>
#include <vector>

namespace spxbench {

/// A large, valid animation (about 1.2 MB): 4 bitmaps, 20 listed tile sets of 500 tiles,
/// `frames` frames of 20 elements and 4 collide rectangles, 200 actions of 50 timed items.
inline std::vector<uint8_t> largeAnimation(int frames = 3000) {
    SPX_Writer w;
    for (int b = 0; b < 4; ++b) {
        w.AddBitmap(b);
    }
    for (int s = 0; s < 20; ++s) {
        int set = w.AddTileSet(s % 4);
        for (int t = 0; t < 500; ++t) {
            w.AddTile(set, (t % 25) * 16, (t / 25) * 16, (t % 25) * 16 + 16, (t / 25) * 16 + 16);
        }
    }
    for (int f = 0; f < frames; ++f) {
        int frame = w.AddFrame(-40, -80, 40, 0, f);
        for (int e = 0; e < 20; ++e) {
            w.AddElement(frame, (f + e) % 20, (f * 7 + e) % 500, e % 2 == 0 ? 0 : 2, -40 + e * 4,
                         -80 + e * 3);
        }
        for (int c = 0; c < 4; ++c) {
            w.AddCollide(frame, -30 + c, -70 + c, 30 - c, -c);
        }
    }
    for (int a = 0; a < 200; ++a) {
        int action = w.AddAction("action_" + std::to_string(a), true);
        for (int i = 0; i < 50; ++i) {
            w.AddItem(action, (a * 50 + i) % frames, 40 + static_cast<uint32_t>(i));
        }
    }
    return w.Build();
}

} // namespace spxbench
