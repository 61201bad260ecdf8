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
#include "platform/time.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "play/level_targets.h"
#include "play/starting_cams.h"
#include "scene_fixture.h"

namespace sw::test {
namespace {

TEST_F(GameplaySceneTest, EveryControllerFieldReachesALiveObject) {
    load(true, 0);
    // The walk goes by the registered members, so a field newly registered for GamePlay is checked
    // here without a change to this test.
    const ClassInfo* info = Registry::get().find("GamePlay");
    ASSERT_NE(info, nullptr);
    int checked = 0;
    for (const MemberInfo& m : info->members) {
        // The registry lists other kinds of member as well, and only fields hold a reference that
        // can be wired.
        if (m.kind != MemberKind::Field) continue;
        SCOPED_TRACE(m.name);
        Value v = m.get(gp());
        switch (m.type) {
            case ValueType::Object:
            case ValueType::Component: {
                // The member's declared type decides what the value holds; std::get throws if the
                // two disagree. Objects and components both arrive as an Obj handle, so one check
                // serves both.
                Obj o = std::get<Obj>(v);
                EXPECT_NE(o.get(), nullptr) << m.name << " is not wired";
                ++checked;
                break;
            }
            case ValueType::ObjectList:
            case ValueType::ComponentList: {
                const auto& list = std::get<std::vector<Obj>>(v);
                EXPECT_FALSE(list.empty()) << m.name << " is empty";
                // A list passes only if it has entries and each of them is live. A single unfilled
                // slot fails and is reported under the field's name.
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
            default:
                break;  // numbers, flags, texts and vectors are the controller's own state
        }
    }
    // Without this, a walk that met no reference fields would pass without checking anything.
    EXPECT_GT(checked, 0);
    // The typed references the walk sees only as objects.
    EXPECT_TRUE(gp().timerTxt && gp().completeCashTxt && gp().Speed);
    EXPECT_TRUE(gp().continueImg && gp().rccCanvas && gp()._rcc);
    EXPECT_TRUE(gp().BtnClickSource && gp().NitroSource && gp().CollisionSource);
    ASSERT_TRUE(gp().Music && gp().victorySound);
    // Music and victorySound are objects, so being wired doesn't yet prove that they carry a
    // source to play.
    EXPECT_NE(gp().Music->get<AudioSource>(), nullptr);
    EXPECT_NE(gp().victorySound->get<AudioSource>(), nullptr);
}

TEST_F(GameplaySceneTest, ArraysHaveTheSizesTheGameIndexes) {
    load(true, 0);
    // These sizes bound the indexes used elsewhere: cars 0 to 6, classic levels 0 to 14,
    // challenging levels 0 to 9.
    EXPECT_EQ(gp().players.size(), 7u);
    EXPECT_EQ(gp().levels.size(), 15u);
    EXPECT_EQ(gp().levels_2nd_Mode.size(), 10u);
    EXPECT_EQ(gp().livesImgs.size(), 2u);
    ASSERT_EQ(gp().skybox.size(), 2u);
    // The two entries must differ because the mode picks between them: 0 for classic and 1 for
    // challenging.
    EXPECT_NE(gp().skybox[0], gp().skybox[1]);
    EXPECT_NE(gp().levels[0], gp().levels[2]);  // separate roots, whatever files they name
}

// The level a slot starts: its root is live and carries the level's racing line, start pose
// and targets, with the course under it.
void expectStarted(Obj root, const std::string& what) {
    // An ASSERT in this helper returns from the helper alone; the calling test goes on with its
    // next line. It guards the dereferences below.
    ASSERT_NE(root.get(), nullptr) << what;
    EXPECT_TRUE(root.activeInHierarchy()) << what;
    ASSERT_NE(root->get<RacingLine>(), nullptr) << what;
    // A line needs two points to have a direction, so a single point would not do as a course.
    EXPECT_GE(root->get<RacingLine>()->points.size(), 2u) << what;
    EXPECT_NE(root->get<LevelStart>(), nullptr) << what;
    EXPECT_NE(root->get<LevelTargets>(), nullptr) << what;
    EXPECT_FALSE(root->transform.children().empty()) << what;
}

TEST_F(GameplaySceneTest, EverySlotStartsItsLevel) {
    for (bool mode1 : {true, false})
        for (int i = 0; i < (mode1 ? 15 : 10); ++i) {
            // Each slot gets a fresh load, 25 in all, because the scene brings just the selected
            // level to life.
            load(mode1, i);
            // This refers into the controller of the present scene, so it must be taken again
            // after every load.
            const std::vector<Obj>& roots = mode1 ? gp().levels : gp().levels_2nd_Mode;
            // Checked before the index below, which would run past the end of a shorter list.
            ASSERT_EQ(roots.size(), mode1 ? 15u : 10u);
            expectStarted(roots[static_cast<std::size_t>(i)],
                          (mode1 ? "classic " : "challenging ") + std::to_string(i));
            EXPECT_EQ(gp().playedLevel(), i);
        }
}

// The scene builds the level selected when it loads; a selection changed before the level
// starts (a script, or a button pressed in that frame) still starts the level it names.
TEST_F(GameplaySceneTest, ASelectionChangedBeforeTheStartStartsTheLevelItNames) {
    // The selection when the scene is built, and the one in force when the level starts.
    struct Change {
        bool mode1Built;
        int built;
        bool mode1Started;
        int started;
    };
    // Covers a change within each mode and one in each direction between them; 14 and 9 are the
    // last slots of their modes.
    for (const Change& c : {Change{true, 0, true, 2}, Change{true, 4, false, 1},
                            Change{false, 3, true, 14}, Change{false, 0, false, 9}}) {
        const std::string what = std::to_string(c.built) + " -> " + std::to_string(c.started);
        session.launch();
        MainMenu::mode1 = c.mode1Built;
        MainMenu::mode2 = !c.mode1Built;
        // Both numbers are set, so the index is right whichever mode reads it.
        MainMenu::levelNum = MainMenu::levelNum2 = c.built;
        // The order matters: loadNow builds the scene with the first selection at once, the
        // selection then changes, and only the frame below lets the level start. A frame run any
        // earlier would start the first level.
        session.engine().loadNow(kGameplayScene);
        MainMenu::mode1 = c.mode1Started;
        MainMenu::mode2 = !c.mode1Started;
        MainMenu::levelNum = MainMenu::levelNum2 = c.started;
        session.frame();
        const auto& started = c.mode1Started ? gp().levels : gp().levels_2nd_Mode;
        const auto& built = c.mode1Built ? gp().levels : gp().levels_2nd_Mode;
        expectStarted(started[static_cast<std::size_t>(c.started)], what);
        // The level that was built must not stay active beside the one that started.
        EXPECT_FALSE(built[static_cast<std::size_t>(c.built)].activeInHierarchy()) << what;
        // The controller's facts must describe the started level too: as many course points as its
        // racing line has.
        EXPECT_EQ(gp().levelFacts(started[static_cast<std::size_t>(c.started)]).course.size(),
                  started[static_cast<std::size_t>(c.started)]->get<RacingLine>()->points.size())
            << what;
        // The car stands on that level's start.
        GameObject* car = session.engine().findWithTag("Player").get();
        ASSERT_NE(car, nullptr) << what;
        const glm::vec3 start =
            started[static_cast<std::size_t>(c.started)]->get<LevelStart>()->position;
        // Within two units of the start rather than exactly on it, as a frame has already run.
        EXPECT_LT(glm::distance(car->transform.position(), start), 2.0f) << what;
    }
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

// Visits the root first and then its children, depth first. A null or dead root is simply skipped.
void eachObject(Obj root, const std::function<void(GameObject&)>& f) {
    GameObject* o = root.get();
    if (!o) return;
    f(*o);
    for (Obj c : o->transform.children()) eachObject(c, f);
}

// Everything on the screens is placed on the reference screen and named by a style.
TEST_F(GameplaySceneTest, EveryWidgetHasARectOnTheReferenceScreen) {
    load(true, 0);
    // Two trees cover the screens: the canvas above the panels, reached through the pause panel,
    // and the canvas of the driving controls.
    Obj canvases[] = {gp().pausePanel->transform.parent(), gp().rccCanvas.obj};
    int widgets = 0;
    for (Obj canvas : canvases) {
        ASSERT_TRUE(canvas);
        eachObject(canvas, [&](GameObject& o) {
            ++widgets;
            const UiRect* r = o.get<UiRect>();
            // Returns from the lambda for this one object, before the null rect is used; the walk
            // then goes on to the next.
            ASSERT_NE(r, nullptr) << o.name << " has no rect";
            EXPECT_FALSE(r->style().empty()) << o.name;
            // Position is stored as centre and size, so each edge lies half a size away. A widget
            // 200 wide centred at x = 100 spans 0 to 200 and just fits.
            EXPECT_GE(r->center.x - r->size.x / 2, 0) << o.name;
            EXPECT_LE(r->center.x + r->size.x / 2, 1280) << o.name;
            EXPECT_GE(r->center.y - r->size.y / 2, 0) << o.name;
            EXPECT_LE(r->center.y + r->size.y / 2, 720) << o.name;
            // The caption must sit on the button's own object, not on a child.
            if (const Button* b = o.get<Button>()) {
                EXPECT_FALSE(b->onClick.empty()) << o.name << " is bound to nothing";
                ASSERT_NE(o.get<Text>(), nullptr) << o.name << " has no caption";
            }
        });
    }
    // Guards against canvases that are nearly empty, for which the checks above would pass too
    // easily.
    EXPECT_GT(widgets, 30);
}

// The window draws and drives a widget from what its builder gave it, never from its name: the
// touch buttons and effects carry their roles, the lives their icon.
TEST_F(GameplaySceneTest, WidgetsCarryTheRolesAndIconsTheWindowNeeds) {
    load(true, 0);
    GamePlay& g = gp();
    // Where to look for a widget, the name it is built under and the role it must carry.
    struct Case {
        Obj parent;
        const char* name;
        UiRole role;
    };
    const Case cases[] = {{g.rccCanvas.obj, "SteerLeft", UiRole::SteerLeft},
                          {g.rccCanvas.obj, "SteerRight", UiRole::SteerRight},
                          {g.rccCanvas.obj, "Brake", UiRole::Brake},
                          {g.rccCanvas.obj, "Gas", UiRole::Gas},
                          {g.StarsEffect->transform.parent(), "StarsEffect", UiRole::Sparkles},
                          {g.boostEffect->transform.parent(), "BoostEffect", UiRole::SpeedStreaks}};
    for (const Case& c : cases) {
        GameObject* o = find(c.parent, c.name);
        ASSERT_NE(o, nullptr) << c.name;
        ASSERT_NE(o->get<UiRect>(), nullptr) << c.name;
        EXPECT_EQ(o->get<UiRect>()->role, c.role) << c.name;
    }
    // Every other widget has no role to play.
    int withRole = 0;
    // A std::function rather than a plain lambda, since the walk has to call itself.
    std::function<void(Obj)> walk = [&](Obj o) {
        if (const UiRect* r = o->get<UiRect>(); r && r->role != UiRole::None) ++withRole;
        for (Obj c : o->transform.children()) walk(c);
    };
    walk(g.rccCanvas.obj);
    walk(g.pausePanel->transform.parent());
    // The cases above already hold one role each, so an equal total proves that no other widget on
    // the two canvases has one. A new widget with a role needs a new case.
    EXPECT_EQ(withRole, static_cast<int>(std::size(cases)));
    for (Obj life : g.livesImgs) {
        ASSERT_NE(life->get<Image>(), nullptr);
        EXPECT_EQ(life->get<Image>()->sprite, "heart") << life->name;
    }
}

TEST_F(GameplaySceneTest, PanelsAndSwitchedObjectsAreTraced) {
    load(true, 0);
    GamePlay& g = gp();
    // The timer is listed by the parent of its text, because that parent is what is switched on
    // and off.
    std::vector<Obj> traced = {
        g.gamePlayPanel, g.pausePanel,     g.completePanel, g.failPanel,
        g.continuePanel, g.completeEffect, g.CompletedTxt,  g.StarsEffect,
        g.boostEffect,   g.BannerBg,       g.RectBG,        g.skipBtn,
        g.finishCam,     g.Music,          g.victorySound,  g.timerTxt->transform().parent()};
    for (Obj o : g.livesImgs) traced.push_back(o);
    for (Obj o : g.levels) traced.push_back(o);
    for (Obj o : traced) {
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->traced) << o->name;
    }
}

// The screens hang together the way the controller uses them.
TEST_F(GameplaySceneTest, TheDrivingScreenHoldsItsHudAndTheSkipButtonStandsApart) {
    load(false, 0);
    GamePlay& g = gp();
    // Climbs from the parent upwards, so an object doesn't count as under itself, and stops at the
    // root, whose parent is null.
    auto under = [](Obj o, Obj ancestor) {
        for (Obj a = o->transform.parent(); a; a = a->transform.parent())
            if (a == ancestor) return true;
        return false;
    };
    EXPECT_TRUE(under(g.Speed.obj, g.gamePlayPanel));
    EXPECT_TRUE(under(g.timerTxt.obj, g.gamePlayPanel));
    for (Obj life : g.livesImgs) EXPECT_TRUE(under(life, g.gamePlayPanel));
    EXPECT_TRUE(path(g.gamePlayPanel, {"PauseBtn"}));
    // Shown during the intro, while every panel is hidden.
    EXPECT_FALSE(under(g.skipBtn, g.gamePlayPanel));
    // Checked in the whole hierarchy: its own flag would also be set if some parent hid it.
    EXPECT_TRUE(g.skipBtn.activeInHierarchy());
    EXPECT_TRUE(under(g.continueImg.obj, g.continuePanel));
    EXPECT_TRUE(under(g.completeCashTxt.obj, g.completeEffect));
    EXPECT_GT(g.continueImg->fillAmount, 0.005f);
    EXPECT_TRUE(g.continueImg->radial);
    // Mode 2 shows the timer display, with the level's time limit (the table's for a level
    // that names none).
    EXPECT_TRUE(g.timerTxt->transform().parent().activeSelf());
    // Slot 0 is the level loaded above. A limit of 120 would be used as it is, while 0 stands for
    // none and gives 90.
    const LevelTargets* targets = g.levels_2nd_Mode[0]->get<LevelTargets>();
    ASSERT_NE(targets, nullptr);
    EXPECT_FLOAT_EQ(g.time, targets->timeLimit > 0 ? targets->timeLimit : 90);
    EXPECT_EQ(render::skybox(), g.skybox[1]);
    ASSERT_NE(g.finishCam->getInChildren<Camera>(), nullptr);
    const AudioSource* music = g.Music->get<AudioSource>();
    EXPECT_TRUE(music->loop && music->playOnEnable);
    // The level's world's track (music_harbour...), or the game's own for a level with none.
    EXPECT_EQ(music->clip.name.rfind("music", 0), 0u) << music->clip.name;
    EXPECT_EQ(g.victorySound->get<AudioSource>()->clip.name, "victory");
    EXPECT_TRUE(g.victorySound->get<AudioSource>()->playOnEnable);
}

// One button: the panel it sits on, its name there and what must hold after the click.
struct ButtonCase {
    const char* what;
    // A pointer to member rather than an object, because each case loads a new scene and the panel
    // has to be looked up in that scene's controller.
    Obj GamePlay::*panel;
    const char* button;
    std::function<void(GameplaySceneTest&, GamePlay&)> check;
};

class GameplayButtonsTest : public GameplaySceneTest {
  public:
    // An ASSERT in here ends just this case, so the remaining buttons are still tried.
    void runCase(const ButtonCase& c) {
        SCOPED_TRACE(c.what);
        load(true, 0);
        // A Ref follows the life of its controller, and the check is handed the controller that
        // was clicked even if GamePlay::instance changes later.
        Ref<GamePlay> before = GamePlay::instance;
        GamePlay& g = gp();
        // Every case starts from the same point: playing, all panels hidden, then just the
        // button's own panel shown.
        g.setState(GamePlay::game_state::Playing);
        g.HidePanels();
        (g.*c.panel).SetActive(true);
        GameObject* b = find(g.*c.panel, c.button);
        ASSERT_NE(b, nullptr) << c.button;
        ASSERT_NE(b->get<Button>(), nullptr);
        ASSERT_TRUE(b->get<Button>()->click());
        // The click only asks for a new scene; the old controller is still there at this point. A
        // check that runs frames must not use it after the change.
        c.check(*this, *before.get());
    }
    // The scene was replaced: the old controller is gone and a new one is set up.
    void expectReloaded(const char* scene) {
        // Gives the requested scene change frames to happen in before the active scene is read.
        run(1);
        EXPECT_EQ(session.engine().activeSceneName(), scene);
    }
};

TEST_F(GameplayButtonsTest, EachButtonCallsItsHandler) {
    using S = GamePlay::game_state;
    // Makes a check of the state alone. It suits the video buttons, which leave the game in Pause.
    auto state = [](S s) {
        return [s](GameplaySceneTest&, GamePlay& g) { EXPECT_EQ(g.state, s); };
    };
    auto reloads = [](const char* scene) {
        return [scene](GameplaySceneTest& t, GamePlay&) {
            // Taken before the frames run. Afterwards it tests false if the controller it pointed
            // to was destroyed, even when a new scene of the same name came up.
            Ref<GamePlay> old = GamePlay::instance;
            // The cast holds because runCase passes its own fixture, which is of this class.
            static_cast<GameplayButtonsTest&>(t).expectReloaded(scene);
            EXPECT_FALSE(old) << "the scene was not replaced";
        };
    };
    // The table is built before any scene is loaded, so its entries hold names, member pointers
    // and functions but no live objects.
    const ButtonCase cases[] = {
        {"pause", &GamePlay::gamePlayPanel, "PauseBtn",
         [](GameplaySceneTest&, GamePlay& g) {
             EXPECT_EQ(g.state, S::Pause);
             EXPECT_TRUE(g.pausePanel.activeSelf());
             EXPECT_FLOAT_EQ(gametime::timeScale(), 0);
         }},
        {"resume", &GamePlay::pausePanel, "ResumeBtn",
         [](GameplaySceneTest&, GamePlay& g) {
             // runCase has already set Playing, so the panels tell more here: the driving panel
             // was hidden and must be back.
             EXPECT_EQ(g.state, S::Playing);
             EXPECT_TRUE(g.gamePlayPanel.activeSelf());
             EXPECT_FALSE(g.pausePanel.activeSelf());
         }},
        {"control switch", &GamePlay::pausePanel, "ControlBtn",
         [](GameplaySceneTest&, GamePlay&) {
             // One press after a fresh load moves the control to the steering wheel.
             EXPECT_EQ(vehicles::settings().mobileController,
                       vehicles::MobileController::SteeringWheel);
         }},
        {"pause restart", &GamePlay::pausePanel, "RestartBtn", reloads(kGameplayScene)},
        {"pause home", &GamePlay::pausePanel, "HomeBtn", reloads(kMainMenuScene)},
        {"fail restart", &GamePlay::failPanel, "RestartBtn", reloads(kGameplayScene)},
        {"fail home", &GamePlay::failPanel, "HomeBtn", reloads(kMainMenuScene)},
        {"fail video", &GamePlay::failPanel, "VideoBtn", state(S::Pause)},
        {"continue video", &GamePlay::continuePanel, "VideoBtn", state(S::Pause)},
        {"continue no thanks", &GamePlay::continuePanel, "NoThanksBtn",
         [](GameplaySceneTest&, GamePlay& g) {
             EXPECT_EQ(g.state, S::Fail);
             EXPECT_TRUE(g.failPanel.activeSelf());
             EXPECT_FALSE(g.continuePanel.activeSelf());
         }},
        {"celebration continue", &GamePlay::completeEffect, "ContinueBtn",
         [](GameplaySceneTest&, GamePlay& g) {
             EXPECT_TRUE(g.completePanel.activeSelf());
             EXPECT_FALSE(g.completeEffect.activeSelf());
         }},
        {"celebration video", &GamePlay::completeEffect, "VideoBtn", state(S::Pause)},
        {"result next", &GamePlay::completePanel, "NextBtn",
         [reloads](GameplaySceneTest& t, GamePlay& g) {
             // The reload runs first and destroys `g`, so the lines after it go through
             // GamePlay::instance. The case began at classic level 0, hence level 1 now.
             reloads(kGameplayScene)(t, g);
             EXPECT_EQ(MainMenu::levelNum, 1);
             ASSERT_TRUE(GamePlay::instance);
             EXPECT_TRUE(GamePlay::instance->levels[1].activeSelf());
             EXPECT_FALSE(GamePlay::instance->levels[0].activeSelf());
         }},
        {"result restart", &GamePlay::completePanel, "RestartBtn", reloads(kGameplayScene)},
        {"result home", &GamePlay::completePanel, "HomeBtn", reloads(kMainMenuScene)},
    };
    for (const ButtonCase& c : cases) runCase(c);
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

// Every level has its own intro; the button skips the one being played, found at the click.
TEST_F(GameplaySceneTest, TheSkipButtonSkipsTheIntroOfThePlayedLevelOnly) {
    // Slot 3 is the one played; slot 1 below gets an intro of its own to compare with.
    load(false, 3);
    GamePlay& g = gp();
    // Another level's intro, built as the scene builds a level it did not start with.
    ASSERT_TRUE(g.fillLevel);
    g.fillLevel(g.levels_2nd_Mode[1]);
    Obj intro = path(g.levels_2nd_Mode[3], {"StartingCams"});
    Obj sameFile = path(g.levels_2nd_Mode[1], {"StartingCams"});
    ASSERT_TRUE(intro && sameFile);
    // Half a second in, the intro is still playing, so the click really cuts it short.
    run(0.5);
    EXPECT_EQ(g.state, GamePlay::game_state::Start);
    ASSERT_TRUE(g.skipBtn->get<Button>()->click());
    EXPECT_EQ(g.state, GamePlay::game_state::Playing);
    EXPECT_FALSE(g.skipBtn.activeSelf());
    EXPECT_FALSE(intro.activeSelf());
    // This reads the object's own flag, so it shows that the click left the other intro alone,
    // whether or not that level's root is active.
    EXPECT_TRUE(sameFile.activeSelf());
    EXPECT_TRUE(g.gamePlayPanel.activeSelf());
    EXPECT_TRUE(g.startTime);
}

// The same file in two slots gives two levels; only the selected slot's comes to life.
TEST_F(GameplaySceneTest, OnlyTheSelectedSlotIsActive) {
    // A slot from the middle, so both earlier and later ones are checked to be off.
    load(true, 2);
    for (std::size_t i = 0; i < gp().levels.size(); ++i)
        EXPECT_EQ(gp().levels[i].activeSelf(), i == 2) << i;
    for (Obj r : gp().levels_2nd_Mode) EXPECT_FALSE(r.activeSelf());
    EXPECT_EQ(render::skybox(), gp().skybox[0]);
    // Classic mode plays without the timer, so its display is off, the opposite of what the
    // challenging mode shows.
    EXPECT_FALSE(gp().timerTxt->transform().parent().activeSelf());
}

}  // namespace
}  // namespace sw::test
