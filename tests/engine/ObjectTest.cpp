/*
 * Checks reference counting by counting live instances: each test creates Counted objects, drains
 * the shared AutoreleasePool and compares g_alive with the number that should survive. The counter
 * and the pool are shared by the tests, so each test has to give up its last reference before it
 * ends.
 */
#include "engine/Object.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

int g_alive = 0;

class Counted : public Object {
public:
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }
    bool init() { return true; }
};

TEST(ObjectTest, CreatedObjectsLiveUntilThePoolDrainsUnlessRetained) {
    AutoreleasePool& pool = AutoreleasePool::instance();
    pool.drain();
    Counted* loose = createAutoreleased<Counted>();
    Counted* kept = createAutoreleased<Counted>();
    // The extra reference takes the count to 2, so the drain leaves this object with 1.
    kept->retain();
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(loose->retainCount(), 1u);
    pool.drain();
    EXPECT_EQ(g_alive, 1);
    kept->release();
    EXPECT_EQ(g_alive, 0);
}

TEST(ObjectTest, RefHoldsOneReferenceThroughCopiesAndMoves) {
    Ref<Counted> a(createAutoreleased<Counted>());
    // Draining removes the pool's reference, so a is the sole owner and the counts below are
    // exact.
    AutoreleasePool::instance().drain();
    ASSERT_EQ(g_alive, 1);
    {
        Ref<Counted> b = a;
        EXPECT_EQ(a->retainCount(), 2u);
        Ref<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->retainCount(), 2u);
        c = c; // self-assignment keeps the object
        EXPECT_EQ(a->retainCount(), 2u);
    }
    EXPECT_EQ(a->retainCount(), 1u);
    a = nullptr;
    EXPECT_EQ(g_alive, 0);
}

TEST(ObjectTest, ObjectsAutoreleasedWhileDrainingAreReleasedToo) {
    struct Chain : Object {
        // This runs in the middle of a drain, so the pool grows while it is being emptied.
        ~Chain() override { (new Counted())->autorelease(); }
    };
    (new Chain())->autorelease();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    EXPECT_EQ(g_alive, 0);
}

} // namespace
