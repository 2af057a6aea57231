/*
 * Builds a GL program from a vertex and a fragment source and ties its lifetime to a Shader
 * object. Compile runs the vertex stage, the fragment stage and then the link, and stops at the
 * first failure after deleting the GL objects made so far. Use has to come before glUniform calls
 * with a location from Uniform, since those act on the program in use.
 */
#include "engine/render/Shader.h"

#include "engine/Debug.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL counts the terminating null in this length, so 1 means an empty log just as 0 does.
    if (length <= 1) {
        return "(no log)";
    }
    std::vector<char> log(static_cast<size_t>(length));
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return std::string(log.data());
}

GLuint CompileStage(std::string_view name, GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Debug::LogError("Shader \"{}\": the {} stage does not compile: {}", name,
                        stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<Shader> Shader::Compile(std::string_view name, const char* vertexSource,
                                        const char* fragmentSource) {
    const GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    // 0 is never a valid shader name, so it marks failure; a failed vertex stage skips this one
    // and only one error is logged.
    const GLuint fs = vs != 0 ? CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (vs == 0 || fs == 0) {
        if (vs != 0) {
            glDeleteShader(vs);
        }
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only flags it; GL frees it once the program is deleted, so both
    // outcomes below need no further shader cleanup.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Debug::LogError("Shader \"{}\" does not link: {}", name, InfoLog(program, true));
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<Shader>(new Shader(std::string(name), program));
}

Shader::~Shader() {
    glDeleteProgram(_program);
}

void Shader::Use() const {
    glUseProgram(_program);
}

// Looks the name up in GL on every call; a uniform the linker dropped as unused also gives -1,
// which glUniform calls silently ignore.
int Shader::Uniform(const char* name) const {
    const GLint location = glGetUniformLocation(_program, name);
    if (location < 0) {
        Debug::LogWarning("Shader \"{}\" has no active uniform \"{}\"", _name, name);
    }
    return location;
}

} // namespace engine
