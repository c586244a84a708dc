/*
 * Draws recorded geometry batches with bare OpenGL ES 2 calls, so that the cost of the same frame
 * can be timed without the engine. Creation builds a textured and a plain-colour program around
 * one vertex shader and makes two buffers; each frame then refills those buffers batch by batch
 * and draws. All of it works on the GL context that is current, which must exist before creation
 * and last until destruction.
 */
#include "bench/battle/RawGlesReplay.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdio>

namespace {

constexpr const char* kVertex = R"(
attribute vec2 p; attribute vec4 c; attribute vec2 t;
uniform vec4 m;
varying lowp vec4 vc; varying highp vec2 vt;
void main() { gl_Position = vec4(p * m.xy + m.zw, 0.0, 1.0); vc = c; vt = t; })";
constexpr const char* kTextured = R"(
precision highp float; uniform sampler2D s; varying lowp vec4 vc; varying vec2 vt;
void main() { gl_FragColor = texture2D(s, vt) * vc; })";
constexpr const char* kColored = R"(
precision mediump float; varying lowp vec4 vc;
void main() { gl_FragColor = vc; })";

// While a buffer is bound, GL reads the pointer argument of an attribute as a byte offset into
// that buffer.
const void* offsetAt(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

GLuint shader(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// Returns 0 if a shader does not compile or the program does not link.
GLuint program(const char* fragment) {
    GLuint vs = shader(GL_VERTEX_SHADER, kVertex), fs = shader(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) {
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Locations take effect only at linking. Fixing them here gives both programs the same layout,
    // so drawFrame sets the attributes once for both.
    glBindAttribLocation(p, 0, "p");
    glBindAttribLocation(p, 1, "c");
    glBindAttribLocation(p, 2, "t");
    glLinkProgram(p);
    // Only marks the shaders for deletion; they live as long as the program they are attached to.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    return ok ? p : 0;
}

} // namespace

std::unique_ptr<RawGlesReplay> RawGlesReplay::create(int width, int height) {
    std::unique_ptr<RawGlesReplay> r(new RawGlesReplay());
    r->width_ = width;
    r->height_ = height;
    r->programs_[0] = program(kTextured);
    r->programs_[1] = program(kColored);
    if (!r->programs_[0] || !r->programs_[1]) {
        std::printf("raw GLES replay: the shaders do not build\n");
        return nullptr;
    }
    for (GLuint p : r->programs_) {
        glUseProgram(p);
        // Maps pixels with y down to clip space: at 800 x 480, (0, 0) becomes (-1, 1) and (800,
        // 480) becomes (1, -1). The value stays with the program, so it is set once.
        glUniform4f(glGetUniformLocation(p, "m"), 2.0f / width, -2.0f / height, -1, 1);
    }
    glGenBuffers(2, r->buffers_);
    return r;
}

RawGlesReplay::~RawGlesReplay() {
    glDeleteBuffers(2, buffers_);
    glDeleteProgram(programs_[0]);
    glDeleteProgram(programs_[1]);
}

void RawGlesReplay::drawFrame(const std::vector<Batch>& batches) {
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    // Each pointer remembers the buffer bound now. The batches below replace its contents, not its
    // name, so the pointers hold for the whole frame.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex),
                          offsetAt(offsetof(eng::Vertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(eng::Vertex),
                          offsetAt(offsetof(eng::Vertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(eng::Vertex),
                          offsetAt(offsetof(eng::Vertex, u)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnable(GL_BLEND);
    for (const Batch& b : batches) {
        glUseProgram(programs_[b.texture ? 0 : 1]);
        if (b.texture) {
            glEnableVertexAttribArray(2);
            glBindTexture(GL_TEXTURE_2D, b.texture);
        } else {
            glDisableVertexAttribArray(2);
        }
        switch (b.blend) {
        case eng::BlendMode::Additive:
            // Colour adds up, while the target's alpha stays as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case eng::BlendMode::Multiply:
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            break;
        case eng::BlendMode::None:
            glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
            break;
        case eng::BlendMode::Normal:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        }
        // GL copies the data during the call, so the batch's arrays need not outlive it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(eng::Vertex) * b.vertexCount),
                     b.vertices, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(int) * b.indexCount),
                     b.indices, GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    // Waits until the drawing is done; otherwise a timer would measure little more than queueing
    // the commands.
    glFinish();
}

void finishGl() {
    glFinish();
}
