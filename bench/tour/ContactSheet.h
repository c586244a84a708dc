#pragma once

#include "engine/Image.h"

#include <string>
#include <vector>

/// One picture of the tour and its caption.
struct TourShot {
    std::string name;
    eng::Image image;
};

/// Draws every shot scaled down in a grid, each with its name below, through the engine's
/// offscreen renderer, and saves the sheet as PNG at path. Needs no engine set-up of the
/// caller's (it makes and ends its own headless fixture). False when the sheet was not saved.
bool writeContactSheet(const std::vector<TourShot>& shots, const std::string& path);
