// The scene shader takes the fill light and the fog's ramp folded into a few terms a frame; the
// folded terms must light and fog a surface as the sky's colours and the fog's distances say.
#include "front/world_look.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace sw {
namespace {

// The fill light as the sky gives it: the ground's colour facing down, the zenith's facing up,
// with a little of the horizon's everywhere, tinted by the world.
glm::vec3 skyFill(const WorldLook& l, float up) {
    return (glm::mix(l.ground, l.zenith, up * 0.5f + 0.5f) * 0.45f + l.horizon * 0.15f) * l.ambient;
}

float fogRamp(const WorldLook& l, float distance) {
    return glm::clamp(distance * l.fogRamp.x + l.fogRamp.y, 0.0f, 1.0f);
}

TEST(WorldLook, FoldedFillLightAndFogMatchTheSkyAndTheFogDistances) {
    struct Case {
        const char* what;
        glm::vec3 zenith, horizon, ground, ambient;
        glm::vec2 fog;
    };
    const Case cases[] = {
        {"the default sky", WorldLook{}.zenith, WorldLook{}.horizon, WorldLook{}.ground,
         glm::vec3(1), WorldLook{}.fog},
        {"a dark ground under a pale sky, tinted",
         {0.9f, 0.95f, 1.0f},
         {0.6f, 0.7f, 0.8f},
         {0.05f, 0.04f, 0.03f},
         {1.2f, 0.9f, 0.7f},
         {20, 90}},
        {"fog close in",
         {0.3f, 0.1f, 0.1f},
         {0.8f, 0.3f, 0.1f},
         {0.4f, 0.1f, 0.0f},
         {0.5f, 0.5f, 0.5f},
         {0, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldLook l;
        l.zenith = c.zenith;
        l.horizon = c.horizon;
        l.ground = c.ground;
        l.ambient = c.ambient;
        l.fog = c.fog;
        foldShading(l);
        for (float up : {-1.0f, -0.4f, 0.0f, 0.7f, 1.0f}) {
            const glm::vec3 folded = l.ambientBase + l.ambientUp * up, want = skyFill(l, up);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(folded[i], want[i], 1e-5f) << "up " << up;
        }
        EXPECT_NEAR(fogRamp(l, c.fog.x), 0, 1e-5f);
        EXPECT_NEAR(fogRamp(l, 0.5f * (c.fog.x + c.fog.y)), 0.5f, 1e-5f);
        EXPECT_NEAR(fogRamp(l, c.fog.y), 1, 1e-5f);
        EXPECT_EQ(fogRamp(l, c.fog.y + 1000), 1);
    }
}

}  // namespace
}  // namespace sw
