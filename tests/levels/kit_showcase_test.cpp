// The stunt kit's showcase (data/levels/kit_showcase.json, not a level slot) in the real
// gameplay scene: the autopilot drives every piece of it to the finish without a fall. CI drives
// it with the first and the last car; STUNTWAY_ALL_CARS=1 with all seven.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/session.h"
#include "content/level_loader.h"
#include "content/scenes.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "progress/scene_names.h"

namespace sw {
namespace {

bool allCars() {
    const char* v = std::getenv("STUNTWAY_ALL_CARS");
    return v && std::string(v) == "1";
}

class KitShowcase : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override {
        MainMenu::mode1 = false;
        MainMenu::levelNum = 0;
        MainMenu::FreeTry = false;
    }
};

TEST_P(KitShowcase, TheAutopilotDrivesEveryPieceToTheFinish) {
    const int car = GetParam();
    if (!allCars() && car != 0 && car != 6) GTEST_SKIP() << "only with STUNTWAY_ALL_CARS=1";
    Session session{SessionOptions{}};
    session.launch();
    session.engine().registerScene(kGameplayScene, [](Engine& e) {
        buildGameplayScene(e);
        GamePlay* gp = e.findByName("GamePlay")->get<GamePlay>();
        gp->levels[0] = loadLevel(e, levelsDir() / "kit_showcase.json", "Kit showcase");
    });
    MainMenu::mode1 = true;
    MainMenu::levelNum = 0;
    MainMenu::FreeTry = true;  // the car under test, bought or not
    Store_Script::CarNum = car;
    session.engine().loadNow(kGameplayScene);
    session.frame();
    GamePlay& gp = *GamePlay::instance.get();
    ASSERT_TRUE(gp.skipBtn->get<Button>()->click());
    session.setDrive(DriveMode::Autopilot);
    std::string trail;
    for (int i = 0; i < 60 * 240 && gp.state != GamePlay::game_state::Complete; ++i) {
        session.frame();
        const CarController* c = vehicles::activePlayerVehicle().get();
        if (c && (i % 120 == 0 || GamePlay::respamCount > 0) && trail.size() < 4000) {
            glm::vec3 p = c->transform().position();
            char buf[96];
            std::snprintf(buf, sizeof buf, "%.0f s (%.1f, %.1f, %.1f) %.0f km/h\n", i / 60.0, p.x, p.y,
                          p.z, static_cast<double>(c->speed));
            trail += buf;
        }
        if (GamePlay::respamCount > 0) break;
    }
    EXPECT_EQ(gp.state, GamePlay::game_state::Complete) << trail;
    EXPECT_EQ(GamePlay::respamCount, 0) << trail;
}

INSTANTIATE_TEST_SUITE_P(Cars, KitShowcase, ::testing::Range(0, 7));

}  // namespace
}  // namespace sw
