#pragma once

#include "engine/Application.h"

namespace eng {
class Scene;
}

/// The engine demo: one cell per feature listed in DemoScene.cpp. The back key ends the loop.
eng::Scene* createDemoScene();

/// An application that shows the demo scene (until, and besides, the game).
class DemoApplication : public eng::Application {
public:
    bool applicationDidFinishLaunching() override;
};
