#pragma once

#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace eng {

/// A full-screen node that can take touches and the back key. Touches: setTouchEnabled(true)
/// registers it while it runs, through registerWithTouchDispatcher() (default: a standard
/// multi-touch handler at priority 0, or a swallowing single-touch handler with
/// setTouchMode(TouchMode::OneByOne)). Override the touch*/touches* methods to react.
class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeypadDelegate {
public:
    /// Prefer create(); public so that createAutoreleased<T>() can build it.
    Layer() = default;
    /// How the default registration takes touches.
    enum class TouchMode { AllAtOnce, OneByOne };

    /// A new layer (autoreleased).
    static Layer* create();
    bool init() override;
    ~Layer() override;

    /// Takes touches while running (registers now if running).
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Chooses the handler kind of the default registration.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    /// Priority of the default registration (lower is served first).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    /// Registers this layer with the director's touch dispatcher; override to choose
    /// a targeted handler, priority or swallowing.
    virtual void registerWithTouchDispatcher();

    /// Takes the back key while running.
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    bool touchBegan(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

private:
    void unregisterTouch();

    bool touchEnabled_ = false;
    bool touchRegistered_ = false;
    bool keypadEnabled_ = false;
    bool keypadRegistered_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
};

} // namespace eng
