// Loads arbitrary bytes as an animation. The loader must answer with one of its result codes
// and never throw; what it accepts must keep every index the runtime follows in range.
#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkAccepted(const SPX_Data& data) {
    const auto& frames = data.GetFrames();
    const auto& sets = data.GetTileSets();
    if (data.GetBitmaps().empty() || data.GetActions().empty()) {
        std::abort();
    }
    for (const SPX_TileSet& set : sets) {
        if (set.bitmapIndex < 0 ||
            static_cast<size_t>(set.bitmapIndex) >= data.GetBitmaps().size()) {
            std::abort();
        }
    }
    for (const SPX_Action& action : data.GetActions()) {
        if (action.sequence.items.empty()) {
            std::abort();
        }
        for (const SPX_SequenceItem& item : action.sequence.items) {
            const SPX_Frame& frame = frames.at(static_cast<size_t>(item.frameIndex));
            for (const auto& element : frame.elements) {
                const SPX_TileElement* tile = &element;
                SPX_FloatRect rect;
                if (!sets.at(static_cast<size_t>(tile->tileSetIndex))
                         .GetTileRect(tile->tileIndex, rect)) {
                    std::abort();
                }
            }
            if (static_cast<size_t>(frame.collideCount) != frame.collides.size()) {
                std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    SPX_Data data;
    int result = SPX_ERROR_READ;
    try {
        result = data.ReadFromMemory(bytes, static_cast<int>(size), "fuzz.sprite");
    } catch (...) {
        std::abort(); // the loader turns every exception into a result code
    }
    switch (result) {
    case SPX_OK:
        checkAccepted(data);
        break;
    case SPX_ERROR_BITMAP:
    case SPX_ERROR_TYPE:
    case SPX_ERROR_READ:
    case SPX_ERROR_VERSION:
        break;
    default:
        std::abort();
    }
    return 0;
}
