// Small OpenGL helpers: shader programs and uniform lookups.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/glm.hpp>

namespace sw::gl {

// Compiles and links; throws std::runtime_error with the driver's log.
GLuint program(const char* vertexSrc, const char* fragmentSrc, const char* name);

class Program {
  public:
    Program() = default;
    Program(const char* vs, const char* fs, const char* name) : id_(program(vs, fs, name)) {}
    ~Program();
    Program(Program&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    Program& operator=(Program&& o) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    GLuint id() const { return id_; }
    void use() const { glUseProgram(id_); }
    // Look locations up once, at set-up: the lookup is a driver call.
    GLint loc(const char* name) const { return glGetUniformLocation(id_, name); }

  private:
    GLuint id_ = 0;
};

inline void uniform(GLint l, int v) { glUniform1i(l, v); }
inline void uniform(GLint l, float v) { glUniform1f(l, v); }
inline void uniform(GLint l, glm::vec2 v) { glUniform2f(l, v.x, v.y); }
inline void uniform(GLint l, glm::vec3 v) { glUniform3f(l, v.x, v.y, v.z); }
inline void uniform(GLint l, glm::vec4 v) { glUniform4f(l, v.x, v.y, v.z, v.w); }
void uniform(GLint l, const glm::mat4& m);
void uniform(GLint l, const glm::mat3& m);

}  // namespace sw::gl
