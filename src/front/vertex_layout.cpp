/*
 * Describes the interleaved floats of shapes::Vertex to OpenGL, with stride and offsets taken from
 * the struct itself.
 */
#include "front/vertex_layout.h"

#include <cstddef>

#include "front/shapes.h"

namespace sw::gl {

void shapeVertexLayout() {
    const GLsizei stride = sizeof(shapes::Vertex);
    auto attrib = [stride](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        // With a GL_ARRAY_BUFFER bound, the pointer argument is a byte offset into it, hence the
        // cast.
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset));
    };
    attrib(0, 3, offsetof(shapes::Vertex, position));
    attrib(1, 3, offsetof(shapes::Vertex, normal));
    attrib(2, 1, offsetof(shapes::Vertex, tint));
    attrib(3, 3, offsetof(shapes::Vertex, color));
}

}  // namespace sw::gl
