#pragma once
// Pieces shared by the battle's overlays (pause screen, tutorial pages).

#include "engine/MenuItem.h"

namespace eng {
class Menu;
} // namespace eng

/// A button showing the battle's sprite frames normal and pressed; a missing frame leaves an
/// empty button (the cache logs the name).
eng::MenuItem* battleFrameButton(const char* normal, const char* pressed,
                                 eng::MenuCallback callback);

/// A screen-wide invisible menu button ("npc_hpp_top.png" scaled by 1000 from the origin) that
/// takes every touch no button above it takes; it calls `callback` when one is given.
eng::MenuItem* battleScreenCatcher(eng::MenuCallback callback = {});

/// A menu at the origin holding only a screen catcher without call-back: nothing below the
/// overlay can be touched.
eng::Menu* battleTouchBlocker();
