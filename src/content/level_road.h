// Roads swept along a smooth centre line: the shape a level file gives a `road` object, the
// frames along its curve, and the triangles of its surface, kerbs, rails and tunnel. The same
// triangles are drawn and collided with.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace sw::level {

struct RoadPoint {
    glm::vec3 at{0};
    float bank = 0;    // degrees about the direction of travel; positive lifts the left edge
    float width = 8;   // the driven surface, edge to edge
};

struct RoadSide {
    float pipe = 0;  // degrees the side curves up as a pipe wall (0: a plain edge, 180: over)
    bool kerb = false;
    bool rail = false;
};

struct RoadShape {
    std::vector<RoadPoint> points;  // two at least, no two in a row at the same place
    float thickness = 0.5f;         // under the driven surface
    float step = 1;                 // longest slice along the curve, metres
    float pipeRadius = 4;           // of both sides' pipe walls
    RoadSide left, right;
    float tunnel = 0;  // height of walls and roof over the road (0: open)
};

// One slice of the centre line: `right` and `up` span the road's cross-section; `up` is the
// driven surface's normal at the centre.
struct RoadFrame {
    glm::vec3 at{0};
    glm::vec3 forward{0, 0, 1};
    glm::vec3 right{1, 0, 0};
    glm::vec3 up{0, 1, 0};
    float width = 0;
};

struct RoadMesh {
    std::vector<glm::vec3> road, kerbs, rails, tunnel;  // triangles, three vertices each
};

// Slices of a road this long or longer are refused, so no file can ask for a huge mesh.
constexpr int kMaxRoadSlices = 20000;

// The centre line through every point (centripetal Catmull-Rom, which neither loops nor cusps
// between unevenly spaced points), cut into slices at most `step` long. The cross-section is
// carried along without twisting (a rotation-minimising frame starting level with the ground),
// then rolled by the bank: a loop is a centre line that goes up and over with bank 0, a
// corkscrew or a wall ride is the bank turning.
std::vector<RoadFrame> roadFrames(const RoadShape& shape);

// The number of slices roadFrames would cut, without cutting them (for the loader's limit).
int roadSlices(const RoadShape& shape);

RoadMesh sweepRoad(const RoadShape& shape);

}  // namespace sw::level
