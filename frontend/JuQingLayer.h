#pragma once
// The story dialogue: one episode (`JuQing_type`) of lines shown one at a time over a caption
// panel, with portraits that slide in, bob while their character speaks and slide out. A tap
// shows the next line; after the last line the episode starts the battle, resumes the paused
// battle or shows the level-complete screen. Made by createStoryLayer / createStoryScene
// (app/ScreenFactories.h). Reads `JuQing_type`, the Global battle slots and the line texts
// of "chengjiulingqu/Key_font.xml"; keeps the battle frozen while it shows.

#include "engine/Layer.h"

#include <array>
#include <string>

namespace eng {
class LabelTTF;
class Scene;
class Sprite;
} // namespace eng

/// One story episode on screen. Swallows every touch (a targeted handler at priority −128).
class JuQingLayer : public eng::Layer {
public:
    /// The five portraits, in the order they are added (later ones drawn on top).
    enum Portrait { Hero, Girl, BlackDragon, Angel, Thug, kPortraitCount };

    /// The layer for episode `JuQing_type` (autoreleased); null when its set-up fails (an
    /// episode outside 1 … 28 included).
    static JuQingLayer* create();
    /// A new scene holding one (the story before the very first battle).
    static eng::Scene* scene();

    /// The global number (0 … 126) of the line shown now.
    int lineIndex() const { return line_; }
    /// The text shown now.
    std::string lineText() const;
    /// The portrait sprite `p` (a child of this layer), or null when its picture is missing.
    eng::Sprite* portrait(Portrait p) const { return portraits_[p]; }

    /// Keeps the battle under an in-battle episode frozen.
    void JuQing_Update(float dt);

    bool touchBegan(eng::Touch* touch) override;
    /// The story shown as a screen of its own hands the back key to the host, as every
    /// screen does; over a battle the battle keeps the back key.
    void keyBackClicked() override;

private:
    JuQingLayer() = default;
    bool init() override;

    void createPortraits();
    void showLine();
    void stageLine();
    void endEpisode();

    int episode_ = 0;
    int line_ = 0;
    eng::LabelTTF* caption_ = nullptr;
    std::array<eng::Sprite*, kPortraitCount> portraits_{};
};
