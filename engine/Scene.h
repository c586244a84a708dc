#pragma once

#include "engine/Node.h"

namespace eng {

/// The root of what the director shows: a node the size of the design surface whose bottom
/// left corner sits at its position.
class Scene : public Node {
public:
    /// A new empty scene (autoreleased).
    static Scene* create();
    bool init() override;
};

} // namespace eng
