// How a buffer of shapes::Vertex reads in the shaders: one layout for every program that draws
// the shapes and models.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace sw::gl {

// Points attributes 0-3 (position, normal, tint, colour) of the bound vertex array at the bound
// GL_ARRAY_BUFFER of shapes::Vertex. A program that leaves an attribute out ignores it.
void shapeVertexLayout();

}  // namespace sw::gl
