// Every atlas, frame, picture, font, digit strip and particle file of the art manifest loads
// through the engine, as the game loads it, without a single log line.
#include "ContentTreeSupport.h"

#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace contenttest;

namespace {

// The environment variable wins over the path compiled into the test, so the tests can run against
// another checkout.
std::string sourceDir() {
    return envDir("BULWARK_SOURCE_DIR", BULWARK_TEST_SOURCE_DIR);
}

// Walks the manifest once in file order and gathers failures instead of stopping at the first.
// Frames are looked up in the cache as their rows come, so an atlas has to be listed before its
// frames.
TEST(ContentLoad, EveryArtAssetLoadsWithoutALogLine) {
    // Declared before the node references below, and so destroyed after them: the nodes are
    // released while the engine object still exists.
    bulwark::test::Headless engine;
    std::vector<std::string> lines;
    // The sink writes to a local vector by reference, so it has to be replaced before this
    // function returns.
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    std::vector<std::string> problems;
    auto* frames = eng::SpriteFrameCache::getInstance();
    // Holds the labels and particle systems beyond their loop pass, so that they are still alive
    // when the engine steps.
    std::vector<eng::Ref<eng::Node>> keep;
    for (const ManifestEntry& e : readManifest(sourceDir() + "/content/manifest/art.txt")) {
        if (e.kind == "atlas" && !frames->addSpriteFramesWithFile(e.name)) {
            problems.push_back(e.name + ": atlas did not load");
        } else if (e.kind == "frame") {
            const eng::SpriteFrame* f = frames->findSpriteFrame(e.name);
            // A size that does not parse skips the comparison, and only the frame's presence is
            // checked.
            auto size = parseSize(e.size);
            if (!f) {
                problems.push_back(e.name + ": frame not in the cache after loading " +
                                   e.container);
            } else if (size && (int(f->rect.size.width) != size->first ||
                                int(f->rect.size.height) != size->second)) {
                problems.push_back(e.name + ": frame has another size in the engine");
            }
        } else if (e.kind == "file" && !eng::TextureCache::getInstance()->addImage(e.name)) {
            problems.push_back(e.name + ": picture did not load");
        } else if (e.kind == "digits") {
            auto cell = parseSize(e.size);
            eng::LabelAtlas* label =
                eng::LabelAtlas::create("0123456789", e.name, cell->first, cell->second, '0');
            if (!label) {
                problems.push_back(e.name + ": no character-map label");
            } else {
                keep.emplace_back(label);
            }
        } else if (e.kind == "font") {
            eng::LabelBMFont* label = eng::LabelBMFont::create("+0123456789 -Go!", e.name);
            // Getting a label object back is not enough; it must also report that it has a font.
            if (!label || !label->hasFont()) {
                problems.push_back(e.name + ": font did not load");
            } else {
                keep.emplace_back(label);
            }
        } else if (e.kind == "particle") {
            eng::ParticleSystem* p = eng::ParticleSystem::create(e.name);
            if (!p) {
                problems.push_back(e.name + ": particle system did not load");
            } else {
                keep.emplace_back(p);
            }
        }
    }
    // Steps while the sink is still in place, so a line logged during the run fails the test just
    // like one logged while loading.
    engine.step(2);
    eng::setLogSink({});
    std::ostringstream all;
    for (const std::string& p : problems) {
        all << "\n  " << p;
    }
    for (const std::string& l : lines) {
        all << "\n  log: " << l;
    }
    // One check for both lists, so a single failure message shows the failed assets together with
    // what the engine logged about them.
    EXPECT_TRUE(problems.empty() && lines.empty()) << all.str();
}

} // namespace
