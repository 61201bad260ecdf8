// Copies of a piece drawn alike come together in one batch, in the order they were added, and
// anything that draws differently (another mesh, colour, pattern or scroll) is a batch of its
// own; a frame like the last reuses the same storage.
#include "front/instance_batches.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace sw {
namespace {

glm::mat4 at(float z) { return glm::translate(glm::mat4(1), glm::vec3(0, 0, z)); }

TEST(InstanceBatches, CopiesDrawnAlikeShareABatchInTheOrderAdded) {
    const int arch = 0, pad = 0;
    const InstanceKey yellowArch{&arch, {1, 0.8f, 0.1f, 1}, {0, 0}, 2};
    struct Other {
        const char* what;
        InstanceKey key;
    };
    const Other others[] = {
        {"another mesh", {&pad, yellowArch.color, yellowArch.offset, yellowArch.pattern}},
        {"another colour", {&arch, {0.2f, 0.85f, 0.3f, 1}, yellowArch.offset, yellowArch.pattern}},
        {"another scroll", {&arch, yellowArch.color, {0, 0.5f}, yellowArch.pattern}},
        {"another pattern", {&arch, yellowArch.color, yellowArch.offset, 0}},
    };
    for (const Other& o : others) {
        SCOPED_TRACE(o.what);
        InstanceBatches b;
        EXPECT_EQ(b.add(yellowArch, at(1)), 0);
        EXPECT_EQ(b.add(o.key, at(2)), 1);
        EXPECT_EQ(b.add(yellowArch, at(3)), 0);
        b.finish();
        ASSERT_EQ(b.batches(), 2u);
        EXPECT_EQ(b.count(0), 2);
        EXPECT_EQ(b.count(1), 1);
        const auto& m = b.matrices();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[static_cast<std::size_t>(b.first(0))][3].z, 1);
        EXPECT_EQ(m[static_cast<std::size_t>(b.first(0)) + 1][3].z, 3);
        EXPECT_EQ(m[static_cast<std::size_t>(b.first(1))][3].z, 2);
    }
}

TEST(InstanceBatches, AFrameLikeTheLastReusesItsStorage) {
    const int mesh = 0;
    InstanceBatches b;
    auto frame = [&] {
        b.clear();
        for (int i = 0; i < 40; ++i)
            b.add({&mesh, {1, 1, 1, 1}, {0, 0}, i % 3}, at(static_cast<float>(i)));
        b.finish();
    };
    frame();
    const glm::mat4* before = b.matrices().data();
    frame();
    EXPECT_EQ(b.matrices().data(), before);
    EXPECT_EQ(b.batches(), 3u);
}

}  // namespace
}  // namespace sw
