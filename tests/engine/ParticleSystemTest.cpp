#include "engine/ParticleSystem.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/PropertyList.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using eng::ParticleConfig;

TEST(ParticleConfig, ReadsDesignerKeys) {
    const char text[] = R"(<plist version="1.0"><dict>
        <key>maxParticles</key><real>50</real>
        <key>duration</key><real>0.5</real>
        <key>emitterType</key><real>0</real>
        <key>angle</key><real>90</real>
        <key>angleVariance</key><real>10</real>
        <key>speed</key><real>100</real>
        <key>speedVariance</key><real>5</real>
        <key>particleLifespan</key><real>2</real>
        <key>particleLifespanVariance</key><real>0.25</real>
        <key>gravityx</key><real>0</real>
        <key>gravityy</key><real>-50</real>
        <key>radialAcceleration</key><real>3</real>
        <key>tangentialAcceleration</key><real>-4</real>
        <key>startParticleSize</key><real>16</real>
        <key>finishParticleSize</key><real>-1</real>
        <key>startColorRed</key><real>1</real>
        <key>startColorGreen</key><real>0.5</real>
        <key>startColorBlue</key><real>0.25</real>
        <key>startColorAlpha</key><real>1</real>
        <key>finishColorAlpha</key><real>0</real>
        <key>blendFuncSource</key><integer>770</integer>
        <key>blendFuncDestination</key><integer>771</integer>
        <key>textureFileName</key><string>spark.png</string>
        <key>maxRadius</key><real>nan</real>
    </dict></plist>)";
    std::string error;
    auto c = ParticleConfig::fromDictionary(eng::PropertyList::parseDictionary(text, "p"), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxParticles, 50);
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_EQ(c->emitter, ParticleConfig::Emitter::Gravity);
    EXPECT_FLOAT_EQ(c->angle, 90);
    EXPECT_FLOAT_EQ(c->gravityY, -50);
    EXPECT_FLOAT_EQ(c->life, 2);
    EXPECT_FLOAT_EQ(c->emissionRate, 25) << "no emissionRate: maxParticles / life";
    EXPECT_FLOAT_EQ(c->startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c->endColor.a, 0);
    EXPECT_FLOAT_EQ(c->endSize, -1);
    EXPECT_FALSE(c->additive());
    EXPECT_EQ(c->textureFile, "spark.png");
    EXPECT_EQ(c->startRadius, 0) << "non-finite numbers read as their default";
}

TEST(ParticleConfig, RejectsAndClamps) {
    std::string error;
    EXPECT_FALSE(ParticleConfig::fromDictionary({}, &error));
    EXPECT_NE(error.find("maxParticles"), std::string::npos);
    eng::ValueMap huge{{"maxParticles", eng::Value(1e12)},
                       {"particleLifespan", eng::Value(-3.0)},
                       {"emitterType", eng::Value(1)}};
    auto c = ParticleConfig::fromDictionary(huge, &error);
    ASSERT_TRUE(c);
    EXPECT_LE(c->maxParticles, 10000);
    EXPECT_EQ(c->life, 0);
    EXPECT_EQ(c->emissionRate, 0);
    EXPECT_EQ(c->emitter, ParticleConfig::Emitter::Radial);
    EXPECT_TRUE(c->additive()) << "no blend keys: the designer's additive default";
}

TEST(ParticleSystem, EmitsThenRemovesItselfWhenFinished) {
    bulwark::test::Headless h;
    ParticleConfig c;
    c.maxParticles = 40;
    c.duration = 0.25f;
    c.emissionRate = 60;
    c.life = 0.3f;
    c.startSize = 12;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 0};
    c.speed = 50;
    c.angleVar = 180;
    eng::Ref<eng::ParticleSystem> ps = eng::ParticleSystem::createWithConfig(c);
    ASSERT_TRUE(ps);
    ps->setAutoRemoveOnFinish(true);
    ps->setBlendAdditive(false);
    EXPECT_FALSE(ps->isBlendAdditive());
    ps->setPosition(400, 240);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(ps.get());
    h.run(scene);
    h.step(6);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 3u);
    EXPECT_GT(h.frame().pixelAtDesign(400, 240).r, 60) << "particles are drawn at the emitter";
    ASSERT_TRUE(h.runUntil([&] { return !ps->isActive(); }, 30)) << "stops after its duration";
    EXPECT_EQ(ps->getParent(), scene);
    ASSERT_TRUE(h.runUntil([&] { return ps->getParent() == nullptr; }, 40))
        << "leaves once the last particle died";
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST(ParticleSystem, FromAFileWithItsImageOrTheCallersTexture) {
    bulwark::test::Headless h;
    eng::FileUtils::getInstance()->addSearchPath(h.dataDir(), true);
    std::filesystem::create_directories(h.dataDir() + "fx");
    ASSERT_TRUE(eng::Image::filled(8, 8, {255, 255, 255, 255}).savePng(h.dataDir() + "fx/dot.png"));
    std::ofstream(h.dataDir() + "fx/burst.plist") << R"(<plist version="1.0"><dict>
        <key>maxParticles</key><integer>30</integer>
        <key>duration</key><real>-1</real>
        <key>particleLifespan</key><real>1</real>
        <key>startParticleSize</key><real>8</real>
        <key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>
        <key>sourcePositionx</key><real>160</real><key>sourcePositiony</key><real>100</real>
        <key>textureFileName</key><string>dot.png</string>
    </dict></plist>)";
    std::ofstream(h.dataDir() + "fx/junk.plist") << "<plist><dict><key>x</key>";
    eng::ParticleSystem* ps = eng::ParticleSystem::create("fx/burst.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr) << "the image next to the file";
    EXPECT_EQ(ps->getPosition(), eng::Vec2(160, 100));
    EXPECT_TRUE(ps->isBlendAdditive());
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 30);
    eng::Ref<eng::Texture2D> other =
        eng::Texture2D::createWithImage(eng::Image::filled(30, 31, {0, 0, 0, 255}));
    ps->setTextureWithRect(other.get(), eng::Rect(0, 0, 30, 31));
    EXPECT_EQ(ps->getTexture(), other.get());
    EXPECT_EQ(eng::ParticleSystem::create("fx/junk.plist"), nullptr);
    EXPECT_EQ(eng::ParticleSystem::create("fx/none.plist"), nullptr);
}
