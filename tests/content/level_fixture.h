// A small valid level to edit case by case, and a probe behaviour with a field of every kind
// a level file can fill.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/level_loader.h"
#include "content/register.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace sw::test {

class LevelProbe : public Behaviour {
  public:
    enum class Mood : int { Calm = 0, Wild = 1 };
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    glm::vec3 offset{0};
    Obj target;
    std::vector<Obj> targets;
    Ref<RigidBody> body;
    std::vector<Ref<RigidBody>> bodies;
    Ref<Camera> camera;
    AudioClip clip;
    MaterialRef material;
    std::vector<MaterialRef> materials;
    Mood mood = Mood::Calm;

    // What the probe saw when it woke: its fields must be filled by then.
    int awakes = 0;
    bool targetAtAwake = false;
    bool moodAtAwake = false;  // the last field a level writes
    void Awake() override {
        ++awakes;
        targetAtAwake = target.get() != nullptr;
        moodAtAwake = mood == Mood::Wild;
    }

    static void describe(Describe<LevelProbe>& d) {
        d.field("flag", &LevelProbe::flag)
            .field("count", &LevelProbe::count)
            .field("speed", &LevelProbe::speed)
            .field("label", &LevelProbe::label)
            .field("offset", &LevelProbe::offset)
            .field("target", &LevelProbe::target)
            .field("targets", &LevelProbe::targets)
            .field("body", &LevelProbe::body)
            .field("bodies", &LevelProbe::bodies)
            .field("camera", &LevelProbe::camera)
            .field("clip", &LevelProbe::clip)
            .field("material", &LevelProbe::material)
            .field("materials", &LevelProbe::materials)
            .field("mood", &LevelProbe::mood)
            .handler("Poke", &LevelProbe::Poke);
    }
    void Poke() {}
};

inline void registerLevelClasses() {
    registerGameClasses();
    Registry::get().add<LevelProbe>("LevelProbe");
}

// objects: 0 road, 1 crate (a body), 2 pad (a trigger with a boost), 3 probe (empty).
inline const char* kBaseLevel = R"({
  "name": "Probe level",
  "materials": [
    {"name": "road", "color": [0.2, 0.2, 0.2]},
    {"name": "paint", "color": [1, 0, 0, 1], "texture": "checker"}
  ],
  "start": {"position": [0, 0.3, 0], "rotation": [0, 90, 0]},
  "objects": [
    {"name": "road", "type": "box", "position": [0, -0.5, 50], "size": [12, 1, 100], "material": "road"},
    {"name": "crate", "position": [2, 1, 20], "material": "paint", "body": {"mass": 20, "kinematic": true}},
    {"name": "pad", "position": [0, 0.05, 30], "size": [6, 0.1, 4], "material": "paint", "solid": false,
     "trigger": true, "behaviours": [{"class": "BoostTrigger", "fields": {"stopBoost_time": 3, "canCam": true}}]},
    {"name": "probe", "type": "empty"}
  ],
  "checkpoints": [{"position": [0, 0.3, 0]}],
  "fails": [{"position": [0, -20, 50], "size": [200, 10, 300]}],
  "finish": {"position": [0, 1.5, 95]},
  "intro": {"cameras": [
    {"position": [0, 3, -10], "time": 1},
    {"position": [5, 3, 0], "rotation": [10, 270, 0], "time": 1.5},
    {"position": [0, 10, 50], "time": 0.5}
  ]},
  "racingLine": [{"point": [0, 0.6, 0], "speed": 50}, {"point": [0, 0.6, 95]}]
})";

inline nlohmann::json baseLevel() { return nlohmann::json::parse(kBaseLevel); }

// The message of the error parsing `text` gives, or "no error".
inline std::string parseError(const std::string& text, const std::string& file = "t.json") {
    try {
        parseLevel(text, file);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace sw::test
