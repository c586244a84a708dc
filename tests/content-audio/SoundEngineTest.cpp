// Every generated sound decodes in the engine's real audio back end (SDL2_mixer on the dummy
// driver) without a log line: music starts, effects give a handle.
#include "ContentTree.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace contenttest;

TEST(SoundEngine, EveryManifestSoundPlaysThroughTheMixer) {
    setenv("SDL_AUDIODRIVER", "dummy", 1); // never make noise in tests
    std::vector<std::string> log;
    eng::resetLogOnce();
    eng::setLogSink([&](const std::string& line) { log.push_back(line); });
    eng::AudioEngine* audio = eng::AudioEngine::start(eng::AudioBackendKind::Sdl, /*muted=*/true);
    ASSERT_EQ(audio->kind(), eng::AudioBackendKind::Sdl) << testing::PrintToString(log);
    int played = 0;
    for (const auto& e : readManifest("sound")) {
        const std::string path = contentRoot() + "/" + e.path;
        if (e.kind == "music") {
            audio->playMusic(path, true);
            EXPECT_TRUE(audio->isMusicPlaying()) << e.path;
            audio->stopMusic();
        }
        EXPECT_NE(audio->playEffect(path), 0u) << e.path;
        audio->stopAllEffects();
        ++played;
    }
    EXPECT_GT(played, 40);
    EXPECT_TRUE(log.empty()) << testing::PrintToString(log);
    eng::AudioEngine::destroyInstance();
    eng::setLogSink({});
}
