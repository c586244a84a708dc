#pragma once

#include "engine/Image.h"

#include <string>

// Art for the demos of atlases, labels and particles, made at run time and written as
// real files (PNG, plist, fnt), so that the demos go through the same loaders as the game.

/// A folder for the files the demos write (in the data folder, else the temporary folder),
/// ending in '/'.
std::string demoAssetFolder();

/// Draws character c of a 5 x 7 pixel font (digits, a few capitals, ':' and blank) into img
/// at (x, y) (top left, texels), each font pixel as scale x scale texels of colour col.
/// False when the font has no such character.
bool drawDemoGlyph(eng::Image& img, char c, int x, int y, int scale, eng::Color4B col);
