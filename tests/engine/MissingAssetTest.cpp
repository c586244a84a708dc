// A missing frame or file: creators return null and name it in the log once; adding or
// running the null that results logs and does nothing (in every build, no assertion).

#include "engine/Animation.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/MenuItemImage.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/Headless.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace eng;
using bulwark::test::Headless;
using bulwark::test::LogCapture;

namespace {

// Counts lines and not occurrences, so a message that mentions the name twice still counts once.
std::size_t linesNaming(const LogCapture& log, const std::string& name) {
    return static_cast<std::size_t>(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [&](const std::string& l) { return l.find(name) != std::string::npos; }));
}

TEST(MissingAsset, CreatorsReturnNullAndNameItOnce) {
    struct Case {
        const char* name; // what is missing, as the log must name it
        // Returning the common base pointer lets creators of different types share one table.
        std::function<Object*()> create;
    } cases[] = {
        {"no_such_picture.png", [] { return Sprite::create("no_such_picture.png"); }},
        {"no_such_cut.png",
         [] {
             return Sprite::create("no_such_cut.png", {0, 0, 4, 4});
         }},
        {"no_such_frame.png",
         [] { return Sprite::createWithSpriteFrameName("no_such_frame.png"); }},
        {"no_such_font.fnt", [] { return LabelBMFont::create("12", "no_such_font.fnt"); }},
        {"no_such_digits.png",
         [] { return LabelAtlas::create("12", "no_such_digits.png", 10, 10, '0'); }},
        {"no_such_button.png",
         [] { return MenuItemImage::create("no_such_button.png", "no_such_button.png"); }},
        {"no_such_sheet.png", [] { return SpriteBatchNode::create("no_such_sheet.png"); }},
        {"no_such_texture.png",
         [] { return TextureCache::getInstance()->addImage("no_such_texture.png"); }},
    };
    // One session spans all the cases and a missing name is logged once, so every case uses a name
    // of its own; a repeated name would find its message already spent.
    Headless h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case starts the count at zero, and both calls below fall within it.
        LogCapture log;
        EXPECT_EQ(c.create(), nullptr);
        EXPECT_EQ(c.create(), nullptr) << "asked again";
        // Two calls, one line. The button case asks for the same file twice in a single call and
        // must still be named only once.
        EXPECT_EQ(linesNaming(log, c.name), 1u) << log.all();
    }
}

TEST(MissingAsset, AddingOrRunningNothingLogsAndDoesNothing) {
    Headless h;
    Scene* scene = Scene::create();
    // The scene runs before the null calls, so a null child or action that had been stored would
    // be met by the step below.
    h.run(scene);
    Node* parent = Node::create();
    scene->addChild(parent);
    LogCapture log;
    parent->addChild(nullptr);
    parent->addChild(nullptr, 3);
    parent->addChild(nullptr, 3, 7);
    EXPECT_EQ(parent->runAction(nullptr), nullptr);
    h.step(1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(parent->numberOfRunningActions(), 0u);
    // The three forms of addChild log separately: unlike missing files, these messages are
    // repeated at every call.
    EXPECT_EQ(linesNaming(log, "addChild"), 3u) << log.all();
    EXPECT_EQ(linesNaming(log, "runAction"), 1u) << log.all();
}

} // namespace
