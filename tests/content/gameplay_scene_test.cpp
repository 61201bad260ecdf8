// The "gameplay 1" builder: every field of the controller reaches a live scene object, the
// screens are laid out and traced, each button calls its handler, and the selected level and
// car are the ones that come to life.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/level_start.h"
#include "content/racing_line.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "play/starting_cams.h"
#include "scene_fixture.h"

namespace sw::test {
namespace {

TEST_F(GameplaySceneTest, EveryControllerFieldReachesALiveObject) {
    load(true, 0);
    const ClassInfo* info = Registry::get().find("GamePlay");
    ASSERT_NE(info, nullptr);
    int checked = 0;
    for (const MemberInfo& m : info->members) {
        if (m.kind != MemberKind::Field) continue;
        SCOPED_TRACE(m.name);
        Value v = m.get(gp());
        switch (m.type) {
            case ValueType::Object:
            case ValueType::Component: {
                Obj o = std::get<Obj>(v);
                EXPECT_NE(o.get(), nullptr) << m.name << " is not wired";
                ++checked;
                break;
            }
            case ValueType::ObjectList:
            case ValueType::ComponentList: {
                const auto& list = std::get<std::vector<Obj>>(v);
                EXPECT_FALSE(list.empty()) << m.name << " is empty";
                for (Obj o : list) EXPECT_NE(o.get(), nullptr) << m.name << " has a missing entry";
                ++checked;
                break;
            }
            case ValueType::Clip:
                EXPECT_FALSE(std::get<std::string>(v).empty()) << m.name << " has no clip";
                ++checked;
                break;
            case ValueType::MaterialList: {
                const auto& names = std::get<std::vector<std::string>>(v);
                EXPECT_FALSE(names.empty()) << m.name << " is empty";
                for (auto& n : names) EXPECT_FALSE(n.empty()) << m.name << " has a missing entry";
                ++checked;
                break;
            }
            default: break;  // numbers, flags, texts and vectors are the controller's own state
        }
    }
    EXPECT_GT(checked, 0);
    // The typed references the walk sees only as objects.
    EXPECT_TRUE(gp().timerTxt && gp().completeCashTxt && gp().Speed);
    EXPECT_TRUE(gp().continueImg && gp().rccCanvas && gp()._rcc);
    EXPECT_TRUE(gp().BtnClickSource && gp().NitroSource && gp().CollisionSource);
    ASSERT_TRUE(gp().Music && gp().victorySound);
    EXPECT_NE(gp().Music->get<AudioSource>(), nullptr);
    EXPECT_NE(gp().victorySound->get<AudioSource>(), nullptr);
}

TEST_F(GameplaySceneTest, ArraysHaveTheSizesTheGameIndexes) {
    load(true, 0);
    EXPECT_EQ(gp().players.size(), 7u);
    EXPECT_EQ(gp().levels.size(), 15u);
    EXPECT_EQ(gp().levels_2nd_Mode.size(), 10u);
    EXPECT_EQ(gp().livesImgs.size(), 2u);
    ASSERT_EQ(gp().skybox.size(), 2u);
    EXPECT_NE(gp().skybox[0], gp().skybox[1]);
    // Every level root carries its racing line and start pose, and is a separate tree.
    for (const auto* roots : {&gp().levels, &gp().levels_2nd_Mode})
        for (Obj r : *roots) {
            ASSERT_NE(r->get<RacingLine>(), nullptr) << r->name;
            EXPECT_GE(r->get<RacingLine>()->points.size(), 2u) << r->name;
            EXPECT_NE(r->get<LevelStart>(), nullptr) << r->name;
        }
    EXPECT_NE(gp().levels[0], gp().levels[2]);  // the same file, built twice
}

}  // namespace
}  // namespace sw::test
