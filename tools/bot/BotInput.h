#pragma once
// The bot's hands: the only way the bot acts on the game. Touches are given in design space
// (origin bottom left, y up) and reach the game between frames through the engine's input
// router, as a window's or a phone's input does.

#include "engine/Geometry.h"

namespace bot {

class BotHost;

/// Touches and keys of one finger and the phone's back key, with the frames they take.
class BotInput {
public:
    explicit BotInput(BotHost& host) : host_(host) {}

    /// The finger goes down at p / moves to p / lifts at p. No frame is run.
    void down(const eng::Vec2& p);
    void move(const eng::Vec2& p);
    void up(const eng::Vec2& p);
    /// True while the finger is down.
    bool isDown() const { return down_; }
    /// Where the finger is (or last was).
    eng::Vec2 where() const { return at_; }

    /// Down at p, one frame, up at p, one frame.
    void tap(const eng::Vec2& p);
    /// Down at from, `frames` moves (one frame each) ending at to, up, one frame.
    void drag(const eng::Vec2& from, const eng::Vec2& to, int frames);
    /// The back key, then one frame.
    void back();

private:
    BotHost& host_;
    bool down_ = false;
    eng::Vec2 at_;
};

} // namespace bot
