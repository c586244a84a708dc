#include "engine/backend/gles/GlesPrograms.h"

#include "engine/Log.h"

#include <GLES2/gl2.h>

#include <string>

namespace eng::gles {

namespace {

// Positions come in output pixels with y down; the default framebuffer has y up. Textures hold
// premultiplied colours and blending takes them so: the vertex colour (straight alpha) is
// premultiplied here. (Per fragment, where the software device does it, Mesa's llvmpipe draws
// such a shader wrongly on its fast path for simple shaders; the two differ only inside
// triangles whose corners differ in both colour and alpha.)
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_transform;
varying lowp vec4 v_color;
varying highp vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
}
)";

// Texture coordinates need more than mediump's 10 bits to address every texel of a large
// atlas; highp is optional in fragment shaders of GL ES 2.
constexpr const char* kTexturedShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

constexpr const char* kColoredShader = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

GLuint compile(GLenum type, const char* source, const char* name) {
    GLuint shader = glCreateShader(type);
    if (!shader) {
        log("glCreateShader failed (0x%x) for the %s shader", glGetError(), name);
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("glCompileShader failed for the %s shader: %s", name, infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

unsigned GlesPrograms::link(const char* fragmentSource, const char* name) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, "vertex");
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, name) : 0;
    GLuint program = fs ? glCreateProgram() : 0;
    if (fs && !program) {
        log("glCreateProgram failed (0x%x) for the %s program", glGetError(), name);
    }
    if (program) {
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, kPosition, "a_position");
        glBindAttribLocation(program, kColor, "a_color");
        glBindAttribLocation(program, kTexCoord, "a_texCoord");
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            log("glLinkProgram failed for the %s program: %s", name,
                infoLog(program, true).c_str());
            glDeleteProgram(program);
            program = 0;
        }
    }
    // The program keeps what it needs; the shaders go when it goes.
    if (vs) {
        glDeleteShader(vs);
    }
    if (fs) {
        glDeleteShader(fs);
    }
    return program;
}

std::unique_ptr<GlesPrograms> GlesPrograms::create() {
    std::unique_ptr<GlesPrograms> p(new GlesPrograms());
    constexpr struct {
        const char* source;
        const char* name;
    } kPrograms[] = {{kTexturedShader, "textured"}, {kColoredShader, "coloured"}};
    for (int k = 0; k < 2; ++k) {
        p->program_[k] = link(kPrograms[k].source, kPrograms[k].name);
        if (!p->program_[k]) {
            return nullptr;
        }
        p->transform_[k] = glGetUniformLocation(p->program_[k], "u_transform");
        glUseProgram(p->program_[k]);
        if (k == Textured) {
            glUniform1i(glGetUniformLocation(p->program_[k], "u_texture"), 0);
        }
    }
    return p;
}

GlesPrograms::~GlesPrograms() {
    for (unsigned program : program_) {
        if (program) {
            glDeleteProgram(program);
        }
    }
}

void GlesPrograms::use(Kind kind, int width, int height) {
    glUseProgram(program_[kind]);
    if (sizeSet_[kind][0] != width || sizeSet_[kind][1] != height) {
        glUniform4f(transform_[kind], 2.0f / static_cast<float>(width),
                    -2.0f / static_cast<float>(height), -1.0f, 1.0f);
        sizeSet_[kind][0] = width;
        sizeSet_[kind][1] = height;
    }
}

} // namespace eng::gles
