#pragma once

#include "engine/Geometry.h"

namespace eng {
class Node;
class Texture2D;
} // namespace eng

/// One feature shown in the demo scene: build() fills a cell node (origin bottom left) of the
/// given size. Add a file per feature and one line to the list in DemoScene.cpp.
struct DemoEntry {
    const char* name;
    void (*build)(eng::Node* cell, const eng::Size& size);
};

/// A round ball texture of a colour, made at run time (the demo needs no content files).
eng::Texture2D* demoBallTexture(int diameter, unsigned rgb);
/// A square texture with a border and an arrow pointing up (shows rotation and flips).
eng::Texture2D* demoArrowTexture(int side, unsigned rgb);

void buildSpritesDemo(eng::Node* cell, const eng::Size& size);
void buildLayerColorDemo(eng::Node* cell, const eng::Size& size);
void buildActionsDemo(eng::Node* cell, const eng::Size& size);
void buildTransformDemo(eng::Node* cell, const eng::Size& size);
void buildTouchDemo(eng::Node* cell, const eng::Size& size);
void buildAtlasDemo(eng::Node* cell, const eng::Size& size);
void buildLabelsDemo(eng::Node* cell, const eng::Size& size);
void buildMenuDemo(eng::Node* cell, const eng::Size& size);
void buildParticlesDemo(eng::Node* cell, const eng::Size& size);
void buildStreakDemo(eng::Node* cell, const eng::Size& size);
void buildSpxDemo(eng::Node* cell, const eng::Size& size);
