// Small worlds built in code: an engine with the Bullet backend, boxes, ramps and triggers, and
// a behaviour that records the callbacks it receives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics/bullet_world.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace sw::test {

// Runs a small physics scene and counts what its objects hear. A World resets shared input,
// vehicle and material state, then offers builders that place colliders in its engine; frames()
// steps it, and Recorders added to objects collect the callbacks. Each callback updates its count,
// and its log line if it has one, before calling its hook, so a hook sees itself counted. Stays
// are counted but not logged, since they repeat while an overlap lasts.
struct Recorder : Behaviour {
    int enter = 0, stay = 0, exit = 0, collisions = 0;
    std::vector<std::string> log;
    std::function<void(Collider&)> onEnter, onStay, onExit;
    void OnTriggerEnter(Collider& o) override {
        ++enter;
        log.push_back("enter " + o.gameObject().name);
        if (onEnter) onEnter(o);
    }
    void OnTriggerStay(Collider& o) override {
        ++stay;
        if (onStay) onStay(o);
    }
    void OnTriggerExit(Collider& o) override {
        ++exit;
        log.push_back("exit " + o.gameObject().name);
        if (onExit) onExit(o);
    }
    void OnCollisionEnter(Collider& o) override {
        ++collisions;
        log.push_back("hit " + o.gameObject().name);
    }
};

// An engine with physics, run at a fixed 60 Hz.
struct World {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    std::unique_ptr<BulletWorld> physics = std::make_unique<BulletWorld>(*engine);

    World() {
        input::reset();
        vehicles::reset();
        render::clearMaterials();
    }
    // The engine goes first, while the physics built on it still exists; by member order alone the
    // physics would be destroyed first.
    ~World() {
        engine.reset();
        physics.reset();
        vehicles::reset();
        input::reset();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
    }
    // Rounds to the nearest frame, so a product just under a whole number loses none: 1.5 s gives
    // 90.5, cut to 90.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    GameObject& box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false,
                    Obj parent = {}) {
        GameObject& o = engine->create(name, parent);
        o.transform.setPosition(pos);
        auto& c = o.add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // Centred half a metre down and 1 high, so its top lies at y = 0.
    GameObject& ground(float size = 400) {
        return box("ground", {0, -0.5f, 0}, {size, 1, size});
    }
    GameObject& dynamicBox(const std::string& name, glm::vec3 pos, glm::vec3 size,
                           float mass = 1) {
        GameObject& o = box(name, pos, size);
        o.add<RigidBody>().mass = mass;
        return o;
    }
    // A wedge rising along +z from `start` by `height` over `length`, as a triangle mesh.
    GameObject& ramp(const std::string& name, glm::vec3 start, float width, float length,
                     float height) {
        GameObject& o = engine->create(name);
        o.transform.setPosition(start);
        auto& m = o.add<MeshCollider>();
        float w = width / 2;
        glm::vec3 a{-w, 0, 0}, b{w, 0, 0}, c{w, height, length}, d{-w, height, length};
        glm::vec3 e{w, 0, length}, f{-w, 0, length};
        // Corners are ordered so that each face's normal points out of the wedge. The underside
        // has no triangles.
        m.triangles = {a, c, b, a, d, c,   // slope
                       b, c, e, a, f, d,   // sides
                       f, e, c, f, c, d};  // back wall
        return o;
    }
};

}  // namespace sw::test
