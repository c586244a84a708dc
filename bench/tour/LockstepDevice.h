#pragma once
// A render device that draws every draw on the software device (whose frame the game reads)
// and on other devices in lock step, to find which draws make their pictures differ.

#include "engine/backend/RenderDevice.h"

#include <cstdint>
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
/// each draw is compared from the same start; one more device of the first other kind draws
/// freely, never set, as it would draw the frame alone. Each pixel remembers the kind of the
/// draw that made the other devices differ most there.
class LockstepDevice final : public eng::RenderDevice {
public:
    /// A device compared with the software device, by name. `free` (constructor) is one more
    /// of the first one's kind, which is never set.
    struct Other {
        std::string name;
        std::unique_ptr<eng::RenderDevice> device;
    };
    LockstepDevice(int w, int h, std::vector<Other> others,
                   std::unique_ptr<eng::RenderDevice> free);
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
    /// The free device's frame (drawn without being set), and for each pixel the kind of draw
    /// that made the first other device differ most there ("" where none differed).
    bool readFree(eng::Image& out);
    const std::vector<const std::string*>& blame() const { return blame_; }
    /// Per pixel: by how much that draw differed.
    const std::vector<int>& blameSize() const { return blameSize_; }
    const std::vector<Other>& others() const { return others_; }

private:
    struct Texture;
    void drawUnit(Texture* t, const eng::Vertex* v, int nv, const int* idx, int n,
                  eng::BlendMode blend);
    void syncOthers();

    std::unique_ptr<eng::RenderDevice> soft_;
    std::vector<Other> others_;
    std::unique_ptr<eng::RenderDevice> free_;
    std::vector<eng::DeviceTexture*> frames_; // per other device: the texture it is set from
    std::vector<std::unique_ptr<Texture>> textures_;
    Table table_;
    std::vector<const std::string*> blame_; // per pixel
    std::vector<int> blameSize_;            // per pixel: the difference that blamed it
};
