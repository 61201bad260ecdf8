// The scenery props' models: the committed files are the generator's output, and each kind's
// model is there, named after the kind, and no wider than the footprint its placement keeps
// clear of the road.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/world_data.h"
#include "content/world_scenery.h"
#include "front/model_file.h"
#include "generator_check.h"

namespace sw::test {
namespace {
namespace fs = std::filesystem;
const fs::path kData = fs::path(STUNTWAY_SOURCE_DIR) / "data";

TEST(SceneryModels, TheShippedFilesAreWhatTheGeneratorWrites) {
    expectGeneratorOutput("make_scenery.py", "data/models/scenery");
}

TEST(SceneryModels, EveryKindHasAModelWithinItsFootprint) {
    for (std::size_t k = 0; k < world::kSceneryKinds.size(); ++k) {
        const std::string kind = world::kSceneryKinds[k];
        SCOPED_TRACE(kind);
        const std::string shown = "models/scenery/" + kind + ".gltf";
        Model m = loadModel(kData / shown, shown);
        const ModelNode* node = m.find(kind);
        ASSERT_NE(node, nullptr);
        ASSERT_FALSE(node->triangles.empty());
        float reach = 0, lowest = 1e9f;
        for (const shapes::Vertex& v : node->triangles) {
            reach = std::max(reach, std::hypot(v.position.x, v.position.z));
            lowest = std::min(lowest, v.position.y);
        }
        EXPECT_LE(reach, world::sceneryRadius(static_cast<int>(k)));
        // Standing on the ground at its origin: none floats, a rock may sit a little in it.
        EXPECT_LE(lowest, 0.05f);
        EXPECT_GE(lowest, -0.5f);
    }
}

}  // namespace
}  // namespace sw::test
