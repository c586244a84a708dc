#pragma once

#include "engine/backend/RenderDevice.h"

#include <functional>
#include <memory>
#include <vector>

/// The baseline of the GLES device: recorded geometry batches drawn with plain GL ES 2 calls
/// (one program per kind, the batch into a buffer, one glDrawElements), nothing else. Works in
/// the context current when made; textures are the device's, passed as GL names.
class RawGlesReplay {
public:
    /// One batch as the device received it; texture is a GL name (0: plain colour).
    struct Batch {
        unsigned texture;
        const eng::Vertex* vertices;
        int vertexCount;
        const int* indices;
        int indexCount;
        eng::BlendMode blend;
    };
    /// Null when the shaders do not build (printed).
    static std::unique_ptr<RawGlesReplay> create(int width, int height);
    ~RawGlesReplay();
    /// Clears, draws every batch in order and waits until GL has drawn them (glFinish).
    void drawFrame(const std::vector<Batch>& batches);

private:
    RawGlesReplay() = default;
    unsigned programs_[2] = {0, 0};
    unsigned buffers_[2] = {0, 0};
    int width_ = 0, height_ = 0;
};

/// Waits until GL has drawn everything asked of it (glFinish), so that frames are timed whole.
void finishGl();
