#pragma once
// A sprite animation being built: frames drawn with Cairo around the frame origin (file
// coordinates, y down), each with its collide rectangles, and named actions that play frames
// with delays. `write` packs the frames into one image and writes the .sprite file.
#include "ArtPaint.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace content::anim {

/// A rectangle in frame coordinates (pixels, y down), corners (x1, y1) top left and (x2, y2).
struct Box {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    /// The smallest box holding this one and the point.
    Box& add(double x, double y);
    /// This box grown by d on every side.
    Box grown(double d) const { return {x1 - d, y1 - d, x2 + d, y2 + d}; }
    bool empty() const { return x2 <= x1 || y2 <= y1; }
};

/// A box around the given points (x0, y0, x1, y1, ...).
Box boxOf(std::initializer_list<double> xy);

/// Draws a frame: the context's origin is the frame origin, y down.
using Painter = std::function<void(cairo_t*)>;

/// One action: a name and its sequence of (frame index, delay in ms).
struct Action {
    std::string name;
    std::vector<std::pair<int, int>> items;
};

/// The frames and actions of one .sprite file.
class Sheet {
public:
    /// `name` is the file stem ("npc12"); frames are drawn inside `area` of the frame space,
    /// which must hold everything a painter draws.
    Sheet(std::string name, Box area);

    /// Draws a new frame and returns its index; `rects` are its collide rectangles in order.
    int frame(const Painter& paint, const std::vector<Box>& rects);
    /// Adds an action (its index is the number of actions before it).
    int action(const std::string& name, const std::vector<std::pair<int, int>>& items);
    /// Adds an action that plays `frames` with the same delay each.
    int action(const std::string& name, const std::vector<int>& frames, int delayMs);

    int frameCount() const { return static_cast<int>(frames_.size()); }
    int actionCount() const { return static_cast<int>(actions_.size()); }
    const std::string& name() const { return name_; }

    /// Writes <name>.png and <name>.sprite under `root`; with `sheetsDir` not empty also the
    /// contact sheet anim_<name>.png there (every action, every frame, its rectangles).
    void write(const std::string& root, const std::string& sheetsDir, double sheetScale) const;

private:
    struct Frame {
        std::unique_ptr<art::Canvas> tile; ///< trimmed pixels
        int x = 0, y = 0;                  ///< tile's top left in frame coordinates
        std::vector<Box> rects;
    };
    std::string name_;
    Box area_;
    std::vector<Frame> frames_;
    std::vector<Action> actions_;
};

} // namespace content::anim
