#pragma once
// A render device that draws every draw on the software device (whose frame the game reads)
// and on other devices in lock step, to find which draws make their pictures differ.

#include "engine/backend/RenderDevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// Figures of one kind of draw against one other device.
struct DrawFigures {
    long draws = 0;
    /// Pixels of the draws' rectangles that the software device or the other one changed.
    long pixels = 0;
    /// Of those, pixels where the other device's draw differed by more than 2, and by more
    /// than 3 (more than SDL's rounding of one blend gives).
    long over2 = 0, over3 = 0;
    int largest = 0;      ///< the largest difference of a channel
    double signedSum = 0; ///< sum of (other - software) over the changed pixels' channels / 3
};

/// Draws go to the software device and to each other device. Before each draw (one quad or
/// one or two triangles) every other device's target is set to the software device's frame, so
/// each draw is compared from the same start; beside each other device, one of its kind draws
/// freely, never set, as it would draw the frame alone. Each pixel remembers, per other device,
/// the kind of the draw that made it differ most there.
class LockstepDevice final : public eng::RenderDevice {
public:
    /// A device compared with the software device, by name, and a twin of it that is never
    /// set. `enter(free)` (may be empty) is called before each call to the device or its twin:
    /// a GL device's context is made current there.
    struct Other {
        std::string name;
        std::unique_ptr<eng::RenderDevice> device, free;
        std::function<void(bool free)> enter;
    };
    LockstepDevice(int w, int h, std::vector<Other> others);
    ~LockstepDevice() override;

    eng::DeviceTexture* createTexture(const uint8_t* rgba, int w, int h, bool linear) override;
    eng::DeviceTexture* loadTexture(const std::string& path, int& w, int& h, bool linear) override;
    bool updateTexture(eng::DeviceTexture* tex, const uint8_t* rgba) override;
    void setTextureFilter(eng::DeviceTexture* tex, bool linear) override;
    void destroyTexture(eng::DeviceTexture* tex) override;
    void clear(eng::Color4B c) override;
    void drawGeometry(eng::DeviceTexture* tex, const eng::Vertex* v, int nv, const int* idx, int ni,
                      eng::BlendMode blend) override;
    void present() override;
    int outputWidth() const override;
    int outputHeight() const override;
    bool readPixels(eng::Image& out) override;

    /// Per kind of draw, per other device (in order): the figures since the last take.
    using Table = std::map<std::string, std::vector<DrawFigures>>;
    Table takeFigures();
    /// The frame of other device k's twin (drawn without being set).
    bool readFree(size_t k, eng::Image& out);
    /// Per pixel, for other device k: the kind of the draw of this frame that made it differ
    /// most there (null where none did), and by how much.
    const std::vector<const std::string*>& blame(size_t k) const { return blame_[k]; }
    const std::vector<int>& blameSize(size_t k) const { return blameSize_[k]; }
    const std::vector<Other>& others() const { return others_; }

private:
    struct Texture;
    /// Calls f(device, texture slot) for every other device and twin, each entered.
    template <class F> void eachOther(F&& f);
    /// Pixels x0 <= x < x1, y0 <= y < y1.
    struct Box {
        int x0, y0, x1, y1;
    };
    void drawUnit(Texture* t, const eng::Vertex* v, int nv, const int* idx, int n,
                  eng::BlendMode blend);
    static Box reach(const eng::Vertex* v, const int* idx, int n, int w, int h);
    void tally(size_t k, const Box& box, const eng::Image& before, const eng::Image& after,
               const eng::Image& other, const std::string* kind, DrawFigures& f);
    void syncOthers();

    std::unique_ptr<eng::RenderDevice> soft_;
    std::vector<Other> others_;
    std::vector<eng::DeviceTexture*> frames_; // per other device: the texture it is set from
    std::vector<std::unique_ptr<Texture>> textures_;
    Table table_;
    std::vector<std::vector<const std::string*>> blame_; // per other device, per pixel
    std::vector<std::vector<int>> blameSize_;            // the difference that blamed it
};
