// When the sky's kept picture may stand in for the sky: only behind a view and a sky unchanged
// since the last frame, painted again as the clouds drift on, never left over from another
// view, sky or window size.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "front/sky_cache.h"

namespace sw::test {
namespace {

using Use = SkyReuse::Use;

TEST(SkyReuse, OnlyAStillViewOfTheSameSkyIsLaidFromThePicture) {
    SkyKey still;
    still.width = 1920;
    still.height = 1080;
    still.zenith = {0.2f, 0.4f, 0.9f};
    SkyKey turned = still;
    turned.invViewProj = glm::rotate(glm::mat4(1), 0.01f, glm::vec3(0, 1, 0));
    SkyKey dusk = still;
    dusk.horizon = {0.9f, 0.5f, 0.2f};
    SkyKey resized = still;
    resized.width = 1280;
    resized.height = 720;

    struct Step {
        const char* what;
        const SkyKey& key;
        double seconds;
        Use use;
    };
    const double r = SkyReuse::kRefreshSeconds;
    const Step steps[] = {
        {"first frame", still, 0, Use::Straight},
        {"still: painted", still, 0.016, Use::Fill},
        {"still: laid", still, 0.033, Use::Picture},
        {"just before the clouds move on", still, 0.016 + r * 0.99, Use::Picture},
        {"clouds moved on", still, 0.016 + r, Use::Fill},
        {"the camera turned", turned, 0.6, Use::Straight},
        {"still again", turned, 0.62, Use::Fill},
        {"the sky changed", dusk, 0.64, Use::Straight},
        {"still under it", dusk, 0.66, Use::Fill},
        {"the window changed", resized, 0.68, Use::Straight},
        {"still at its size", resized, 0.70, Use::Fill},
        {"laid", resized, 0.72, Use::Picture},
        {"a clock gone back", resized, 0.1, Use::Fill},
        {"back to the first view", still, 0.12, Use::Straight},
    };
    SkyReuse reuse;
    for (const Step& s : steps) EXPECT_EQ(reuse.frame(s.key, s.seconds), s.use) << s.what;
}

}  // namespace
}  // namespace sw::test
