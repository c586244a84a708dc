#pragma once
// The invisible catcher that a results screen lays over the battle it ends.

namespace eng {
class Menu;
} // namespace eng

/// A menu (autoreleased) whose one transparent item covers the whole screen and has no
/// call-back, so that no touch reaches what lies under the screen that adds it first. Menus
/// added after it are served before it. Null when its picture is missing.
eng::Menu* createTouchBlocker();
