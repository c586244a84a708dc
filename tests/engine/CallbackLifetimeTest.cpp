// Call-backs that take their own node, or the layer holding it, off the stage: the objects
// stay alive until the call returns (under AddressSanitizer a use after free fails the run).

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <functional>

using namespace eng;
using bulwark::test::Headless;

namespace {

// A layer held only by the scene; flags its destruction.
class Holder : public Layer {
public:
    ~Holder() override { *destroyed = true; }
    // Takes this layer off the stage (releasing it), then goes on using it.
    void close(Object* = nullptr) {
        removeFromParent();
        ++closes;
    }
    void closeNoSender() { close(); }
    int closes = 0;
    bool* destroyed = nullptr;
};

// A node of the holder whose update runs a given function.
class Leaf : public Node {
public:
    ~Leaf() override { *destroyed = true; }
    void update(float) override { onUpdate(this); }
    std::function<void(Leaf*)> onUpdate;
    bool* destroyed = nullptr;
};

Holder* holderOf(Node* n) {
    for (Node* p = n->getParent(); p; p = p->getParent()) {
        if (auto* h = dynamic_cast<Holder*>(p)) {
            return h;
        }
    }
    return nullptr;
}

void closeHolderOf(Node* n) {
    holderOf(n)->close();
    n->setPosition(1, 1); // the node is used after its holder let go of it
}

void removeAndUse(Node* n) {
    n->removeFromParent();
    n->setPosition(1, 1);
}

// A menu with one 100 x 100 item at the centre of the screen, added to the holder.
void addMenu(Holder* holder, MenuCallback callback) {
    MenuItem* item = MenuItem::create(std::move(callback));
    item->setContentSize({100, 100});
    holder->addChild(Menu::create({item}));
}

TEST(CallbackLifetime, CallbacksMayReleaseTheirNodeOrItsParent) {
    struct Case {
        const char* name;
        // Arms, on the leaf or the holder, a call-back that fires within the next frames.
        std::function<void(Holder*, Leaf*, Headless&)> arm;
        bool holderGoes; // else only the leaf goes
    } cases[] = {
        {"call-func closes the layer holding its node",
         [](Holder*, Leaf* leaf, Headless&) {
             leaf->runAction(Sequence::create({DelayTime::create(0.05f),
                                               CallFunc::create([](Node* n) { closeHolderOf(n); }),
                                               DelayTime::create(1.0f)}));
         },
         true},
        {"call-func calls a method of the layer that closes it",
         [](Holder* holder, Leaf* leaf, Headless&) {
             leaf->runAction(CallFunc::create(holder, &Holder::closeNoSender));
         },
         true},
        {"call-func removes its own node",
         [](Holder*, Leaf* leaf, Headless&) {
             leaf->runAction(Sequence::create(
                 {CallFunc::create([](Node* n) { removeAndUse(n); }), DelayTime::create(1.0f)}));
         },
         false},
        {"menu item calls a method of the layer that closes it",
         [](Holder* holder, Leaf*, Headless& h) {
             addMenu(holder, menuCallback(holder, &Holder::close));
             h.step(1);
             h.tap(400, 240);
         },
         true},
        {"menu item's function closes the layer holding the menu",
         [](Holder* holder, Leaf*, Headless& h) {
             addMenu(holder, [](Object* sender) { closeHolderOf(static_cast<Node*>(sender)); });
             h.step(1);
             h.tap(400, 240);
         },
         true},
        {"timer closes the layer holding its node",
         [](Holder*, Leaf* leaf, Headless&) {
             leaf->schedule(
                 "close", [leaf](float) { closeHolderOf(leaf); }, 0, 0, 0.05f);
         },
         true},
        {"update closes the layer holding its node",
         [](Holder*, Leaf* leaf, Headless&) {
             leaf->onUpdate = [](Leaf* self) { closeHolderOf(self); };
             leaf->scheduleUpdate();
         },
         true},
        {"timer removes its own node",
         [](Holder*, Leaf* leaf, Headless&) {
             leaf->schedule(
                 "remove", [leaf](float) { removeAndUse(leaf); }, 0, 0, 0.05f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        Scene* scene = Scene::create();
        bool holderGone = false, leafGone = false;
        auto* holder = createAutoreleased<Holder>();
        holder->destroyed = &holderGone;
        auto* leaf = createAutoreleased<Leaf>();
        leaf->destroyed = &leafGone;
        leaf->onUpdate = [](Leaf*) {};
        holder->addChild(leaf);
        scene->addChild(holder);
        h.run(scene); // from here on the scene holds the only reference to the holder
        c.arm(holder, leaf, h);
        h.step(10);
        EXPECT_TRUE(leafGone) << "the removal released the node";
        EXPECT_EQ(holderGone, c.holderGoes);
        if (!c.holderGoes) {
            EXPECT_EQ(holder->getChildrenCount(), 0u);
        }
    }
}

} // namespace
