#include "front/world_look.h"

#include <algorithm>

#include "content/world_level.h"
#include "platform/render.h"

namespace sw {

void foldShading(WorldLook& look) {
    // mix(ground, zenith, n.y * 0.5 + 0.5) * 0.45 + horizon * 0.15, tinted, is linear in n.y.
    look.ambientBase = ((look.ground + look.zenith) * 0.225f + look.horizon * 0.15f) * look.ambient;
    look.ambientUp = (look.zenith - look.ground) * 0.225f * look.ambient;
    const float width = look.fog.y - look.fog.x;  // a world's fog ends beyond its start
    look.fogRamp = {1 / width, -look.fog.x / width};
}

WorldLook worldLook(const Engine& engine, const Material* sky) {
    WorldLook look;
    look.sunDir = glm::normalize(glm::vec3(0.42f, 0.78f, -0.46f));
    const LevelWorld* shown = LevelWorld::shown(engine);
    const world::WorldDef* w = shown ? shown->def : nullptr;
    if (!w) {
        if (sky) {
            look.zenith = glm::vec3(sky->skyZenith);
            look.horizon = glm::vec3(sky->skyHorizon);
        }
        look.ground = glm::mix(look.horizon, glm::vec3(0.26f, 0.3f, 0.34f), 0.55f);
        look.fogColor = look.horizon;
        look.cloudColor = glm::mix(glm::vec3(1), look.horizon, 0.25f);
        foldShading(look);
        return look;
    }
    look.zenith = w->skyZenith;
    look.horizon = w->skyHorizon;
    // Far off, the ground melts into the fog as the course does.
    look.ground = glm::mix(w->groundColor, w->fogColor, 0.45f);
    look.sunDir = w->sunDirection;
    look.sunColor = w->sunColor;
    look.sunDisc = glm::min(w->sunColor * 1.05f + 0.1f, glm::vec3(1));
    look.ambient = w->ambient;
    look.fogColor = w->fogColor;
    look.fog = {w->fogStart, w->fogEnd};
    // Half cover is the default deck; none leaves the sky clear, full closes it.
    look.cloudColor = w->cloudColor;
    look.cloudCover = std::clamp(0.8f - 0.56f * w->clouds, 0.2f, 0.95f);
    foldShading(look);
    return look;
}

}  // namespace sw
