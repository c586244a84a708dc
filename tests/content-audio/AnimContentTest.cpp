// Every sprite animation the battle loads: it loads with the spx/ format code, its image is
// there, and the actions and collide rectangles the battle relies on exist where a player
// would aim.
#include "ContentTree.h"
#include "spx/SPX_Data.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace contenttest;

namespace {

// A collide rectangle back in the file's corner form.
struct Corners {
    float x1, y1, x2, y2;
    float cx() const { return (x1 + x2) / 2; }
    float cy() const { return (y1 + y2) / 2; }
};

Corners corners(const SPX_FloatRect& r) {
    return {r.x, r.y - r.height, r.x + r.width, r.y};
}

struct Released {
    void operator()(SPX_Data* d) const { d->release(); }
};
using DataPtr = std::unique_ptr<SPX_Data, Released>;

// Loads npc<kind>.sprite from the tree once per test program.
const SPX_Data* sprite(int kind) {
    static std::map<int, DataPtr> cache;
    auto it = cache.find(kind);
    if (it != cache.end())
        return it->second.get();
    const std::string name = "npc" + std::to_string(kind) + ".sprite";
    bool ok = false;
    const std::string bytes = readFile(contentRoot() + "/" + name, &ok);
    if (!ok) {
        ADD_FAILURE() << name << " is missing from the content tree";
        return nullptr;
    }
    DataPtr data(new SPX_Data);
    const int result =
        data->ReadFromMemory(bytes.data(), static_cast<int>(bytes.size()), name.c_str());
    if (result != 0) {
        ADD_FAILURE() << name << " does not load: result " << result;
        return nullptr;
    }
    return cache.emplace(kind, std::move(data)).first->second.get();
}

const SPX_Frame& frameOf(const SPX_Data& d, int action, int item) {
    return d.GetFrames()[d.GetActions()[action].sequence.items[item].frameIndex];
}

// Calls f(action, item, frame) for every item of every action.
template <class F> void eachItem(const SPX_Data& d, F f) {
    for (int a = 0; a < static_cast<int>(d.GetActions().size()); ++a) {
        const auto& items = d.GetActions()[a].sequence.items;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            f(a, i, d.GetFrames()[items[i].frameIndex]);
    }
}

// Width and height of a PNG from its header, or (0, 0).
std::pair<int, int> pngSize(const std::string& b) {
    if (b.size() < 24 || b.compare(1, 3, "PNG") != 0)
        return {0, 0};
    auto be32 = [&](std::size_t i) {
        return (static_cast<uint8_t>(b[i]) << 24) | (static_cast<uint8_t>(b[i + 1]) << 16) |
               (static_cast<uint8_t>(b[i + 2]) << 8) | static_cast<uint8_t>(b[i + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

} // namespace

TEST(AnimContent, EveryManifestSpriteLoadsWithItsImageAndRectangles) {
    int sprites = 0;
    for (const auto& e : readManifest("anim")) {
        if (e.kind != "sprite")
            continue;
        ++sprites;
        const int kind = std::stoi(e.path.substr(3));
        const SPX_Data* d = sprite(kind);
        ASSERT_NE(d, nullptr) << e.path;
        EXPECT_GE(static_cast<int>(d->GetActions().size()), std::stoi(e.fields.at("actions")))
            << e.path;
        // One bitmap: the image is the sprite's name with .png.
        ASSERT_EQ(d->GetBitmaps().size(), 1u) << e.path;
        const std::string image =
            d->GetImageFileName(("npc" + std::to_string(kind) + ".png").c_str(), 0);
        bool ok = false;
        const auto [w, h] = pngSize(readFile(contentRoot() + "/" + image, &ok));
        ASSERT_TRUE(ok) << image << " is missing";
        for (const auto& set : d->GetTileSets()) {
            for (const auto& t : set.tiles) {
                EXPECT_LE(t.rect.x + t.rect.width, w) << image << " is narrower than its tiles";
                EXPECT_LE(t.rect.y + t.rect.height, h) << image << " is lower than its tiles";
            }
        }
        const int rects = std::stoi(e.fields.at("rects"));
        eachItem(*d, [&](int a, int i, const SPX_Frame& f) {
            ASSERT_GE(static_cast<int>(f.collides.size()), rects)
                << e.path << " action " << a << " item " << i;
            for (int r = 0; r < rects; ++r) {
                EXPECT_GT(f.collides[r].width, 0) << e.path << " action " << a << " rect " << r;
                EXPECT_GT(f.collides[r].height, 0) << e.path << " action " << a << " rect " << r;
            }
        });
    }
    EXPECT_EQ(sprites, 16);
}

TEST(AnimContent, SoldiersStandOnTheirOriginWithTheHeadOnTop) {
    for (int kind = 1; kind <= 4; ++kind) {
        const SPX_Data* d = sprite(kind);
        ASSERT_NE(d, nullptr);
        ASSERT_GE(d->GetActions().size(), 8u);
        const SPX_Frame& idle = frameOf(*d, 0, 0);
        const Corners head = corners(idle.collides[0]), chest = corners(idle.collides[1]),
                      hips = corners(idle.collides[2]), legs = corners(idle.collides[3]);
        // the health bar sits at y 150 above the origin: the head ends just below it
        EXPECT_GT(head.y1, -160) << kind;
        EXPECT_LT(head.y1, -128) << kind;
        EXPECT_LT(head.cy(), chest.cy()) << kind;
        EXPECT_LT(chest.cy(), hips.cy()) << kind;
        EXPECT_LT(hips.cy(), legs.cy()) << kind;
        EXPECT_NEAR(legs.y2, 0, 8) << kind << ": the soles are the origin";
        for (const auto& r : idle.collides) {
            EXPECT_GE(corners(r).x1, -70) << kind;
            EXPECT_LE(corners(r).x2, 70) << kind;
        }
        // walks, attacks and the death move over several frames with delays (an attack's
        // first item, the shot, may have none: the game adds its own delay to every item)
        for (int a : {1, 2, 3, 4, 6, 7}) {
            const auto& items = d->GetActions()[a].sequence.items;
            EXPECT_GE(items.size(), a == 1 || a == 4 ? 3u : 4u) << kind << " action " << a;
            for (std::size_t i = a == 1 || a == 4 ? 1 : 0; i < items.size(); ++i)
                EXPECT_GT(items[i].delay, 0u) << kind << " action " << a << " item " << i;
        }
        // the zones fall with the body: lying, every zone is near the ground
        const auto& death = d->GetActions()[2].sequence.items;
        const SPX_Frame& lying = d->GetFrames()[death.back().frameIndex];
        for (const auto& r : lying.collides)
            EXPECT_GT(corners(r).y1, -75) << kind << ": a dead soldier's zone stands up";
    }
}

TEST(AnimContent, BossesHaveTheirWeakSpotAndMuzzles) {
    struct Case {
        int kind, actions;
        std::vector<int> rects; // needed in every frame
    } cases[] = {
        {11, 6, {0, 1, 2, 3}},       {12, 6, {0, 1, 2, 3, 4}}, {13, 7, {0, 1, 2, 3, 4}},
        {14, 4, {0, 1, 2, 3, 6, 7}}, {15, 6, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        const SPX_Data* d = sprite(c.kind);
        ASSERT_NE(d, nullptr);
        ASSERT_GE(static_cast<int>(d->GetActions().size()), c.actions) << c.kind;
        eachItem(*d, [&](int a, int i, const SPX_Frame& f) {
            for (int r : c.rects) {
                ASSERT_LT(r, static_cast<int>(f.collides.size()))
                    << c.kind << " action " << a << " item " << i;
                EXPECT_GT(f.collides[r].width * f.collides[r].height, 0) << c.kind << " rect " << r;
            }
        });
        // bosses are big: 250 px and more across
        const auto& b = frameOf(*d, 0, 0).bounds;
        EXPECT_GE(std::max(b.width, b.height), 250) << c.kind;
    }
    // the helicopter's retreat (action 6, replayed from its first item) is tilted
    const SPX_Data* heli = sprite(13);
    ASSERT_NE(heli, nullptr);
    EXPECT_NE(corners(frameOf(*heli, 6, 0).collides[0]).y1,
              corners(frameOf(*heli, 0, 0).collides[0]).y1);
}

TEST(AnimContent, CoverVariantsAreDestructibleExactlyWhereTheBattleExpects) {
    const SPX_Data* d = sprite(100);
    ASSERT_NE(d, nullptr);
    ASSERT_GE(d->GetActions().size(), 18u);
    for (int a = 0; a < 18; ++a) {
        const bool destructible = a == 0 || (a >= 3 && a <= 11);
        EXPECT_EQ(std::string(d->GetActions()[a].name) == "baozha", destructible) << "action " << a;
    }
    // the blast area (rectangle 4) reaches beyond the object itself
    for (int a : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        const SPX_Frame& f = frameOf(*d, a, 0);
        const Corners blast = corners(f.collides[4]);
        for (int r = 0; r < 4; ++r) {
            const Corners z = corners(f.collides[r]);
            EXPECT_TRUE(blast.x1 <= z.x1 && blast.x2 >= z.x2 && blast.y1 <= z.y1 &&
                        blast.y2 >= z.y2)
                << "action " << a << " zone " << r;
        }
    }
}

TEST(AnimContent, WeaponMuzzlePointsAtTheCrosshair) {
    const SPX_Data* d = sprite(200);
    ASSERT_NE(d, nullptr);
    ASSERT_GE(d->GetActions().size(), 20u);
    // the weapon stands 100 px right of the touch: the muzzle is about 100 px left of the origin
    for (int a = 0; a < 18; ++a) {
        for (std::size_t i = 0; i < d->GetActions()[a].sequence.items.size(); ++i) {
            const Corners muzzle = corners(frameOf(*d, a, static_cast<int>(i)).collides[1]);
            EXPECT_NEAR(muzzle.cx(), -100, 25) << "action " << a;
            EXPECT_NEAR(muzzle.cy(), 0, 30) << "action " << a;
        }
    }
    // firing actions show more than one frame (flash and recoil)
    for (int g = 0; g < 9; ++g)
        EXPECT_GE(d->GetActions()[2 * g + 1].sequence.items.size(), 2u) << "gun " << g;
}

TEST(AnimContent, ThrownExplosivesCoverABlastArea) {
    for (int kind : {300, 301}) {
        const SPX_Data* d = sprite(kind);
        ASSERT_NE(d, nullptr);
        const Corners blast = corners(frameOf(*d, 0, 0).collides[0]);
        EXPECT_GE(blast.x2 - blast.x1, 150) << kind;
        EXPECT_GE(blast.y2 - blast.y1, 100) << kind;
    }
}
