#pragma once

#include <string>

namespace eng {

/// Asks the player a yes/no question in a message box of the desktop, over the game's window
/// when one is open, and blocks until it is answered. Answers true for yes; false for no, and
/// (logged) when no box can be shown, e.g. without a display. Main thread only.
bool showConfirmDialog(const std::string& title, const std::string& message);

} // namespace eng
