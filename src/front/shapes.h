// Geometry of the shapes a MeshRenderer names, in the renderer's unit space: each fits the box
// -0.5..0.5 on every axis and is scaled by the renderer's size, then by the object's transform.
//   Box       a cube.
//   Ramp      a wedge on the bottom face, rising from height 0 at its -z edge to full height at
//             +z: a car driving forward (+z) drives up it.
//   Sphere    a sphere (an ellipsoid when the size is not uniform).
//   Cylinder  upright, along y.
//   Capsule   upright, along y; the caps stay round (see capsule()).
//   Wheel     a tyre turning about x: tread and side walls dark, the hub in the material colour.
//   Star      a five-pointed star facing -z (towards a camera behind it), thickness along z.
// Triangles wind counter-clockwise about their outward normal (right-hand rule).
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace sw::shapes {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    float tint = 1;  // multiplies the material colour (a wheel's dark rubber, a hub's spokes)
    glm::vec3 color{1, 1, 1};  // a model's own colour, times the material's
};

using Triangles = std::vector<Vertex>;

Triangles box();
Triangles ramp();
Triangles sphere(int slices = 24, int stacks = 16);
Triangles cylinder(int slices = 24);
// `radiusShare` is the radius over the height (at most 0.5: a sphere).
Triangles capsule(float radiusShare, int slices = 20, int stacks = 8);
Triangles wheel(int slices = 28);
Triangles star();
// Triangles given three vertices at a time; each gets its face's normal.
Triangles flat(const std::vector<glm::vec3>& positions, glm::vec3 scale);

}  // namespace sw::shapes
