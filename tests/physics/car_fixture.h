// A car from the shipped data on a large flat ground, by default in a scene named as the game's
// level scene, which asks for the car's drag tuning as the game's level does.
#pragma once

#include <cmath>

#include "content/car_data.h"
#include "fixture.h"
#include "platform/ui.h"

namespace sw::test {

inline const std::vector<CarData>& testCars() {
    static const std::vector<CarData> cars = loadCars(STUNTWAY_SOURCE_DIR "/data/cars.json");
    return cars;
}

struct CarWorld : World {
    Obj car;
    CarController* ctl = nullptr;
    RigidBody* rb = nullptr;

    // Builds the scene `sceneName` with a ground and car `index` at `at`.
    explicit CarWorld(int index = 0, glm::vec3 at = {0, 0, 0},
                      const std::string& sceneName = "gameplay 1",
                      std::function<void(CarWorld&)> extra = {}) {
        engine->registerScene(sceneName, [this, index, at, extra](Engine& e) {
            ground(3000);
            car = buildCar(e, testCars()[static_cast<std::size_t>(index)], {});
            car->transform.setPosition(at);
            if (extra) extra(*this);
        });
        engine->loadNow(sceneName);
        // The game's level controller asks for the drag tuning in its scene; here the fixture
        // stands in for it.
        if (sceneName == "gameplay 1") vehicles::hooks().dragTuning = [] { return true; };
        ctl = car->get<CarController>();
        rb = car->get<RigidBody>();
    }

    Transform& tr() { return car->transform; }
    glm::vec3 pos() { return car->transform.position(); }

    // The game's respawn: freeze, zero, set the pose, release.
    void respawn(glm::vec3 p, glm::vec3 euler) {
        rb->constraints = RigidbodyConstraints::FreezeAll;
        rb->angularVelocity = {0, 0, 0};
        rb->velocity = {0, 0, 0};
        tr().setPosition(p);
        tr().setEulerAngles(euler);
        rb->constraints = RigidbodyConstraints::None;
    }
};

// Angle difference in degrees, wrapped to -180..180.
inline float angleDiff(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return d;
}

}  // namespace sw::test
