// On the root of a level that names a world: what the window needs to draw the world around
// the course (its look, the ground's height, the scattered props), and, when the level starts,
// the world's music on the gameplay music source.
#pragma once

#include <memory>
#include <vector>

#include "content/level_data.h"
#include "content/world_data.h"
#include "platform/live_list.h"
#include "platform/object.h"

namespace sw {

// One prop of the scenery, standing on the ground; no physics.
struct SceneryProp {
    int kind = 0;  // index into world::kSceneryKinds
    glm::vec3 position{0};
    float yaw = 0;  // radians about +y
    float scale = 1;
};

class LevelWorld : public Behaviour {
  public:
    const world::WorldDef* def = nullptr;  // one of world::shippedWorlds(), never null once built
    float groundY = 0;                     // the ground's surface
    std::shared_ptr<const std::vector<SceneryProp>> scenery;

    void Start() override;

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<LevelWorld>(*this);
    }
    ~LevelWorld() override { LiveList<LevelWorld>::leave(*this, &LevelWorld::live_); }
    // The world being shown: the newest live one of the engine, or null.
    static const LevelWorld* shown(const Engine& e);

  protected:
    void onLiveChanged(bool live) override;

  private:
    LiveList<LevelWorld>::Entry live_;
};

// For a level that names a world: paints the level's materials (and the loader's kerbs and
// rails) from the world's palette, and puts a LevelWorld with its scenery on the root. A level
// without a world is left as it is. The level's own floor (its "water") takes the world's paint;
// past it the window draws the world's ground to the horizon as the sky's lower half, which
// costs nothing over the sky.
void dressLevel(GameObject& root, const level::LevelData& level,
                std::vector<MaterialRef>& materials);

}  // namespace sw
