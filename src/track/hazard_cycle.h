// The clock of a timed hazard: rest at one end, travel out, rest at the far end, travel back,
// over and over. A level designer times a piece with its period, its two rests and its phase;
// two ferries with phases 0 and 0.5 alternate.
#pragma once

namespace sw {

struct HazardCycle {
    float period = 4;      // seconds for the whole cycle, rests included
    float pauseStart = 0;  // seconds at rest at the first end
    float pauseEnd = 0;    // seconds at rest at the far end
    float phase = 0;       // share of the period already gone at time 0 (0..1)
    float outShare = 0.5f; // share of the moving time spent going out; the rest comes back

    // Where in its travel the piece is `t` seconds after start: 0 at the first end, 1 at the
    // far end, eased in and out so that nothing it carries is jerked. A period of 0 or less
    // holds it at the first end; rests that fill the period make it jump between the ends.
    float at(double t) const;
};

}  // namespace sw
