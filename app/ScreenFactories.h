#pragma once
// The screens the shell creates: the two first scenes and the pause screen that going to
// the background adds to a battle. Each stands in for a screen of a later part of the game
// until that screen exists; only these bodies change then.

namespace eng {
class Layer;
class Scene;
} // namespace eng

/// A new scene holding the opening animation (`KaiChangDongHuaLayer::scene()`).
eng::Scene* createOpeningAnimationScene();
/// A new scene holding the title picture (`CGLayer::scene()`).
eng::Scene* createTitlePictureScene();
/// A new pause screen (`PauseLayer::creatPauseLayer()`), for the caller to add.
eng::Layer* createPauseScreen();
