// Small helpers shared by the track behaviours.
#pragma once

#include <algorithm>

#include "platform/physics.h"
#include "play/gameplay.h"

namespace sw::track_detail {

inline bool isPlayer(const Collider& c) { return c.gameObject().compareTag("Player"); }

// One frame of easing towards a goal: the factor k * dt clamped to 0..1, so a long frame
// lands on the goal instead of overshooting it.
inline float ease(float value, float goal, float k, float dt) {
    return value + (goal - value) * std::clamp(k * dt, 0.0f, 1.0f);
}

// Logs a set piece as gone off with the level controller, so a respawn behind it rearms it.
// True the first time since the last checkpoint: the piece takes down what to put back.
inline bool noteFired(Component& self, SetPiece& piece) {
    GamePlay* gp = GamePlay::instance.get();
    if (!gp || gp->setPieces.holds(piece)) return false;
    gp->setPieces.fired(self.obj(), piece);
    return true;
}

}  // namespace sw::track_detail
