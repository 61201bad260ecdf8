/*
 * Builds each shape as a plain list of vertices, three to a triangle, with no index buffer. The
 * shape functions lay out corners and leave the winding to the helpers: face() and quad() give
 * flat facets a shared normal, smooth() keeps a normal per vertex, and both swap two corners where
 * the order is wrong. Corners are repeated wherever normals or tints differ, which keeps creases
 * sharp.
 */
#include "front/shapes.h"

#include <algorithm>
#include <cmath>

namespace sw::shapes {
namespace {

constexpr float kPi = 3.14159265358979f;

// Takes winding and normal as given; face() and flat() work them out first.
void tri(Triangles& t, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n, float tint = 1) {
    t.push_back({a, n, tint});
    t.push_back({b, n, tint});
    t.push_back({c, n, tint});
}

// A flat triangle whose winding is put right for the outward direction `out`.
void face(Triangles& t, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 out, float tint = 1) {
    // Only the sign against `out` counts, so a rough direction will do as long as it isn't
    // perpendicular to the face. Corners (0,0,0), (1,0,0), (0,0,1) give the normal (0,-1,0); with
    // `out` pointing up, b and c are swapped and the normal turned over.
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A triangle without area has no direction to normalise, so it is dropped.
    if (len < 1e-9f) return;
    n /= len;
    if (glm::dot(n, out) < 0) {
        std::swap(b, c);
        n = -n;
    }
    tri(t, a, b, c, n, tint);
}

void quad(Triangles& t, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 out,
          float tint = 1) {
    // Split along the diagonal a-c: the corners must go round the edge in order and lie in one
    // plane.
    face(t, a, b, c, out, tint);
    face(t, a, c, d, out, tint);
}

// A smooth triangle: per-vertex normals, wound about their average.
void smooth(Triangles& t, Vertex a, Vertex b, Vertex c) {
    glm::vec3 g = glm::cross(b.position - a.position, c.position - a.position);
    // Whole vertices are swapped, so each normal stays with its position. Triangles without area
    // are not dropped here, which is why callers leave them out at the poles.
    if (glm::dot(g, a.normal + b.normal + c.normal) < 0) std::swap(b, c);
    t.push_back(a);
    t.push_back(b);
    t.push_back(c);
}

// Angle 0 points along +x and a quarter turn along +z. With unit lengths it serves for normals as
// well.
glm::vec3 ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

}  // namespace

Triangles box() {
    Triangles t;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0);
            n[axis] = s;
            glm::vec3 u(0), v(0);
            // The other two axes span the face, taken cyclically: for axis 1 (y), u runs along z
            // and v along x.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            glm::vec3 c = n * h;
            quad(t, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return t;
}

Triangles ramp() {
    Triangles t;
    const float h = 0.5f;
    glm::vec3 bl(-h, -h, -h), br(h, -h, -h), fl(-h, -h, h), fr(h, -h, h);  // bottom
    glm::vec3 tl(-h, h, h), tr(h, h, h);                                   // high edge at +z
    quad(t, bl, br, fr, fl, {0, -1, 0});
    quad(t, fl, fr, tr, tl, {0, 0, 1});
    // The slope is the plane y = z, so its normal leans up and back towards -z.
    quad(t, bl, br, tr, tl, glm::normalize(glm::vec3(0, 1, -1)));
    face(t, bl, fl, tl, {-1, 0, 0});
    face(t, br, fr, tr, {1, 0, 0});
    return t;
}

Triangles sphere(int slices, int stacks) {
    Triangles t;
    auto at = [&](int i, int j) {
        float phi = kPi * static_cast<float>(j) / static_cast<float>(stacks);
        float th = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
        glm::vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
        return Vertex{n * 0.5f, n, 1};
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            Vertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // At the top pole a and b are the same point, and at the bottom one c and d are, so
            // each end row gives one triangle a slice. 24 slices and 16 stacks make 2 * 24 * 15 =
            // 720 triangles.
            if (j > 0) smooth(t, a, b, c);
            if (j < stacks - 1) smooth(t, a, c, d);
        }
    return t;
}

Triangles cylinder(int slices) {
    Triangles t;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < slices; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(slices);
        glm::vec3 n0 = ring(a0, 1, 0), n1 = ring(a1, 1, 0);
        Vertex b0{ring(a0, r, -h), n0}, b1{ring(a1, r, -h), n1};
        Vertex t0{ring(a0, r, h), n0}, t1{ring(a1, r, h), n1};
        // The side uses radial normals and the caps below flat ones, so the rim stays a hard edge.
        smooth(t, b0, b1, t1);
        smooth(t, b0, t1, t0);
        face(t, {0, h, 0}, t0.position, t1.position, {0, 1, 0});
        face(t, {0, -h, 0}, b0.position, b1.position, {0, -1, 0});
    }
    return t;
}

Triangles capsule(float radiusShare, int slices, int stacks) {
    Triangles t;
    const float r = std::clamp(radiusShare, 0.01f, 0.5f);
    // The height is always 1, so a share of 0.25 gives caps of radius 0.25 and a straight part
    // from -0.25 to 0.25. At 0.5 the two middle rows coincide and the band between them has no
    // area.
    const float half = 0.5f - r;  // the straight part's half height
    // Rows from the top pole to the bottom pole; the two middle rows bound the straight part.
    struct Row {
        float y, radius, ny, nr;
    };
    std::vector<Row> rows;
    for (int j = 0; j <= stacks; ++j) {
        float phi = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(stacks);
        rows.push_back({half + r * std::cos(phi), r * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    for (int j = stacks; j >= 0; --j) {
        float phi = 0.5f * kPi * static_cast<float>(j) / static_cast<float>(stacks);
        rows.push_back(
            {-half - r * std::cos(phi), r * std::sin(phi), -std::cos(phi), std::sin(phi)});
    }
    for (std::size_t j = 0; j + 1 < rows.size(); ++j)
        for (int i = 0; i < slices; ++i) {
            float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
            float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(slices);
            auto v = [&](const Row& row, float a) {
                glm::vec3 n = ring(a, row.nr, row.ny);
                return Vertex{ring(a, row.radius, row.y), n, 1};
            };
            Vertex a = v(rows[j], a0), b = v(rows[j], a1), c = v(rows[j + 1], a1),
                   d = v(rows[j + 1], a0);
            // A row of radius 0 is a pole, where one of the two triangles would collapse.
            if (rows[j].radius > 1e-6f) smooth(t, a, b, c);
            if (rows[j + 1].radius > 1e-6f) smooth(t, a, c, d);
        }
    return t;
}

Triangles wheel(int slices) {
    Triangles t;
    const float r = 0.5f, w = 0.5f;
    const float rim = 0.34f, hub = 0.12f;
    const float rubber = 0.16f;
    for (int i = 0; i < slices; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(slices);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(slices);
        auto p = [](float a, float rad, float x) {
            return glm::vec3(x, std::cos(a) * rad, std::sin(a) * rad);
        };
        glm::vec3 n0(0, std::cos(a0), std::sin(a0)), n1(0, std::cos(a1), std::sin(a1));
        // Tread, slightly rounded by two bands.
        smooth(t, {p(a0, r, -w), n0, rubber}, {p(a1, r, -w), n1, rubber},
               {p(a1, r, w), n1, rubber});
        smooth(t, {p(a0, r, -w), n0, rubber}, {p(a1, r, w), n1, rubber}, {p(a0, r, w), n0, rubber});
        // Spokes: every other sector of the hub is lighter, so the spin shows.
        float spoke = (i / 2) % 2 == 0 ? 1.0f : 0.55f;
        // Both sides share the sector's shade. Sectors go in pairs, so 28 slices give 7 light and
        // 7 darker bands. The factors 1.02 and 1.06 push the hub out to 0.51 and 0.53, a little
        // past the tread's 0.5.
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 out(s, 0, 0);
            float x = s * w;
            quad(t, p(a0, rim, x), p(a1, rim, x), p(a1, r, x), p(a0, r, x), out, rubber * 1.3f);
            quad(t, p(a0, hub, x * 1.02f), p(a1, hub, x * 1.02f), p(a1, rim, x), p(a0, rim, x), out,
                 spoke);
            face(t, {x * 1.06f, 0, 0}, p(a0, hub, x * 1.02f), p(a1, hub, x * 1.02f), out, 0.8f);
        }
    }
    return t;
}

Triangles star() {
    Triangles t;
    const float outer = 0.5f, inner = 0.21f, d = 0.5f;
    std::vector<glm::vec3> rim;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart from the top, even ones at the tips and odd ones in the
        // notches.
        float a = kPi / 2 + kPi * static_cast<float>(i) / 5;
        float rad = i % 2 == 0 ? outer : inner;
        rim.push_back({std::cos(a) * rad, std::sin(a) * rad, 0});
    }
    // Faces bulge a little at the centre so the star catches the light.
    glm::vec3 front(0, 0, -d), back(0, 0, d);
    for (int i = 0; i < 10; ++i) {
        glm::vec3 a = rim[static_cast<std::size_t>(i)];
        glm::vec3 b = rim[static_cast<std::size_t>((i + 1) % 10)];
        glm::vec3 mid = (a + b) * 0.5f;
        glm::vec3 outward = glm::normalize(glm::vec3(mid.x, mid.y, 0));
        // Each rim edge joins both centre points, closing the solid; face() sorts out the winding,
        // which differs between front and back.
        face(t, front, a, b, glm::vec3(0, 0, -1) + outward * 0.3f);
        face(t, back, a, b, glm::vec3(0, 0, 1) + outward * 0.3f);
    }
    return t;
}

Triangles flat(const std::vector<glm::vec3>& positions, glm::vec3 scale) {
    Triangles t;
    // One or two vertices left over at the end are ignored.
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
        glm::vec3 a = positions[i] * scale, b = positions[i + 1] * scale,
                  c = positions[i + 2] * scale;
        glm::vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // Unlike face(), this keeps a triangle without area, with an upward normal in place of a
        // division by zero, so each full triple still yields three vertices.
        tri(t, a, b, c, len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
    }
    return t;
}

}  // namespace sw::shapes
