#pragma once

#include "engine/backend/FontRenderer.h"

#include <string>

namespace eng::sdl {

// The request and result types are the engine's (engine/backend/FontRenderer.h).
using eng::TextAlign;
using eng::TextBitmap;
using eng::TextGlyph;
using eng::TextRequest;
using eng::TextVAlign;

/// The font file a family name maps to: "Arial" and the other sans names to Liberation Sans
/// (DejaVu Sans when absent), serif and mono names to Liberation Serif / Mono, a path ending
/// in .ttf/.otf/.ttc to itself when it exists. "" when nothing usable is installed.
std::string resolveFontFile(const std::string& name);

/// Lays out and renders a text. Characters the chosen font lacks are drawn, glyph by glyph,
/// with the first installed fallback font that has them (DejaVu Sans, Droid Sans Fallback,
/// Noto CJK). Returns false (and logs once) when no font can be opened; an empty text gives
/// a bitmap of the box size (at least 1 x 1) and true.
bool renderText(const TextRequest& request, TextBitmap& out);

/// Closes the fonts opened so far (they reopen on demand).
void closeFonts();

} // namespace eng::sdl
