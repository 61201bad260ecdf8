// A test course from data/levels in the real gameplay scene, loaded into classic slot 0 and
// driven by the autopilot: the fixture of the drive-through tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/session.h"
#include "content/level_loader.h"
#include "content/scenes.h"
#include "find_under.h"
#include "menus/main_menu.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "progress/scene_names.h"

namespace sw::test {

class CourseTest : public ::testing::Test {
  protected:
    // A traced course logs its objects' events to the timeline.
    CourseTest(std::string file, std::string title, bool traced = false)
        : file_(std::move(file)), title_(std::move(title)), traced_(traced) {}

    void SetUp() override {
        session.launch();
        session.engine().registerScene(kGameplayScene, [this](Engine& e) {
            buildGameplayScene(e);
            GamePlay* gp = e.findByName("GamePlay")->get<GamePlay>();
            course = loadLevel(e, levelsDir() / file_, title_);
            course->traced = traced_;
            gp->levels[0] = course;
        });
        MainMenu::mode1 = true;
        MainMenu::levelNum = 0;
        session.engine().loadNow(kGameplayScene);
        session.setDrive(DriveMode::Autopilot);
    }

    Obj part(const std::string& name) { return findUnder(course, name); }
    GamePlay& gp() { return *GamePlay::instance.get(); }
    CarController& car() { return *vehicles::activePlayerVehicle().get(); }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) session.frame();
    }

    Session session{SessionOptions{}};
    Obj course;

  private:
    std::string file_, title_;
    bool traced_;
};

}  // namespace sw::test
