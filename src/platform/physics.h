// Physics as the game sees it. The backend (Bullet) lives in src/physics/ and implements
// PhysicsBackend; the engine calls step() once per fixed step, after the behaviours'
// fixedUpdate. The backend reports trigger and collision callbacks through Engine::send*.
#pragma once

namespace sw {

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;
    virtual void step(float dt) = 0;
};

}  // namespace sw
