#pragma once
// One page of the in-battle tutorial: a dimmed screen, the guide, a line of text and a
// pulsing marker over the spot to tap. Only a tap on that spot closes the page; the battle
// layer then performs the step (GameLayer::InEndHelp). Created through createInBattleHelp
// (app/ScreenFactories.h) by the battle layer's tutorial timing and by the HUD (page 10), and
// added to the battle scene.
//
// Reads and sets `g_nHelpID` (the page); pauses the battle while shown (the HUD goes on).

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace eng {
class Object;
} // namespace eng

/// Pages of the tutorial, 0 … 11.
inline constexpr int kHelpPages = 12;

class InHelpLayer : public eng::Layer {
public:
    /// Prefer creatInHelpLayer; public so that createAutoreleased<T>() can build it.
    InHelpLayer() = default;

    /// Sets `g_nHelpID` to page, then builds the page (autoreleased) for the caller to add to
    /// the battle scene; null on failure.
    static InHelpLayer* creatInHelpLayer(int page);
    bool init() override;

    /// The spot of the page: the tap closes the page and performs its step.
    virtual void onNext(eng::Object* sender);
    /// Every 0.5 s: a shrinking hand marker on the spot.
    virtual void creatTX(float dt);

    /// Where page's spot lies (design space); (0, 0) for a page outside 0 … 11.
    static eng::Vec2 spotOf(int page);
    /// The text page shows, or null for the pages without text (10, 11).
    static const char* textOf(int page);
};
