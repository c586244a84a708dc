#pragma once

#include <memory>

namespace eng::gles {

/// The shader programs of the GLES device: one that draws vertex colours times a texture, one
/// for plain vertex colours. Both take positions in output pixels (y down) and map them to the
/// viewport by a scale and offset. GL objects of the context current when made.
class GlesPrograms {
public:
    /// Which program.
    enum Kind { Textured = 0, Colored = 1 };
    /// Vertex attribute locations, bound before linking (the same in both programs).
    static constexpr unsigned kPosition = 0, kColor = 1, kTexCoord = 2;

    /// Compiles and links both; null and one log line naming the shader that failed.
    static std::unique_ptr<GlesPrograms> create();
    /// One program: the device's vertex shader with `fragmentSource`; 0 and one log line naming
    /// `name` and GL's reason when it does not compile or link (create() and tests use it).
    static unsigned link(const char* fragmentSource, const char* name);
    /// Deletes the programs (unless forgotten).
    ~GlesPrograms();

    /// Makes one current and gives it the output size (pixels) it maps positions from.
    void use(Kind kind, int width, int height);
    /// Forgets the GL names without deleting them (the context is gone).
    void forget() { program_[0] = program_[1] = 0; }

private:
    GlesPrograms() = default;

    unsigned program_[2] = {0, 0};
    int transform_[2] = {-1, -1}; // uniform locations of vec4(scale, offset)
    int sizeSet_[2][2] = {{0, 0}, {0, 0}};
};

} // namespace eng::gles
