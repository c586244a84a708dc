#pragma once

#include "engine/Geometry.h"
#include "engine/Object.h"

#include <vector>

namespace eng {

/// One finger (or the mouse) from touch-down to touch-up. Locations are in design space
/// (origin bottom left, y up). Owned by the touch dispatcher; handlers may retain one.
class Touch : public Object {
public:
    /// A touch with the given id at a design-space location.
    Touch(int id, const Vec2& location)
        : id_(id), location_(location), previous_(location), start_(location) {}

    /// The id the host gave this finger (the mouse is 0).
    int getId() const { return id_; }
    /// Where the finger is now.
    const Vec2& getLocation() const { return location_; }
    /// Where it was at the previous event.
    const Vec2& getPreviousLocation() const { return previous_; }
    /// Where it went down.
    const Vec2& getStartLocation() const { return start_; }
    /// Moves the touch (dispatcher use).
    void setLocation(const Vec2& p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

/// The touches of one event for standard (multi-touch) handlers; valid during the call only.
using TouchSet = std::vector<Touch*>;

} // namespace eng
