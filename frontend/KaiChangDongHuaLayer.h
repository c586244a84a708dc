#pragma once
// The opening animation: a scripted cut scene with captions, advanced by its own timers and
// by taps on a screen-wide invisible button; its last step stores "DONGHUA_SAVE" = 1 and
// leads to the title picture. Made by createOpeningAnimationScene (app/ScreenFactories.h).
// Reads and writes the sound switches; stores "DONGHUA_SAVE".

#include "engine/Layer.h"

#include <string>
#include <vector>

namespace eng {
class FiniteTimeAction;
class LabelTTF;
class Scene;
class Sprite;
} // namespace eng

/// The opening cut scene. Steps 1 … 14 run in order, one per advance; later advances do
/// nothing. The layer owns its pictures and labels as children.
class KaiChangDongHuaLayer : public eng::Layer {
public:
    /// A new scene holding a new opening animation (autoreleased).
    static eng::Scene* scene();
    /// The layer (autoreleased), or null when its set-up fails.
    static KaiChangDongHuaLayer* create();

    /// Advances one step (a tap on the step button, or a timed call-back).
    void nextStep();
    /// The last step run, 0 before the first.
    int step() const { return step_; }
    /// The caption shown now, "" before step 1.
    std::string caption() const;

    void keyBackClicked() override;

private:
    KaiChangDongHuaLayer() = default;
    bool init() override;

    void placePictures();
    void startMechaEntrance();
    void createButtons();
    void runStep(int step);
    void showCaption(int index);
    void step1();
    void step2();
    void step3();
    /// Runs `steps` on `picture`, then advances one step; without the picture, waits as long.
    void playThenAdvance(eng::Sprite* picture, std::vector<eng::FiniteTimeAction*> steps);
    void enterSpeaker(eng::Sprite* speaker);
    void step4();
    void step5();
    void step6();
    void step14();
    void OnBack();

    int step_ = 0;
    int captionIndex_ = -1;
    eng::LabelTTF* caption_ = nullptr; ///< child of this layer, made by step 1
    eng::Sprite* enemyMecha_ = nullptr;
    eng::Sprite* mecha_ = nullptr;
    eng::Sprite* hero_ = nullptr;
    eng::Sprite* heroine_ = nullptr;
};
