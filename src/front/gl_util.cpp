/*
 * Builds shader programs from source and owns them. Both stages are compiled, then linked, and a
 * failure at either step throws with the driver's log. Program wraps the resulting name, where 0
 * means it owns nothing, and deletes it when destroyed or overwritten.
 */
#include "front/gl_util.h"

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace sw::gl {
namespace {

GLuint compile(GLenum kind, const char* src, const char* name) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the ending zero and is 0 when there is no log; one zeroed
        // char then still reads as an empty string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name +
                                 (kind == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") +
                                 log.data());
    }
    return s;
}

}  // namespace

GLuint program(const char* vs, const char* fs, const char* name) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, name);
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here and go when the program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        glDeleteProgram(p);
        throw std::runtime_error(std::string("shader ") + name + " (link): " + log.data());
    }
    return p;
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

Program& Program::operator=(Program&& o) noexcept {
    // Without this check, self-assignment would delete the program and then zero its own id.
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// GL_FALSE because glm already stores matrices column by column, as OpenGL expects.
void uniform(GLint l, const glm::mat4& m) { glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m)); }
void uniform(GLint l, const glm::mat3& m) { glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace sw::gl
