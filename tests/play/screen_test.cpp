// The gameplay screen: pause, resume, home, restart, the control switch, sounds, the speed label
// and who may drive the car in which state.
#include "platform/input.h"
#include "platform/scene.h"
#include "play_fixture.h"

namespace sw::test {
namespace {

// Every test begins inside a running classic level: the fixture writes the selection, loads, and
// starts driving before the test body runs. The bodies then call GamePlay's handlers directly, or
// tap a key and run a frame, and read back the state, the panels, the time scale and the timeline
// of logged events. The timeline keeps growing through a test, so exact counts cover all that was
// logged since it began, and a test that expects silence clears it first.
class Screen : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        MainMenu::mode1 = true;
        // A level other than the first, so a restart that fell back to index 0 shows up in
        // RestartReloadsTheSameLevel.
        MainMenu::levelNum = 2;
        load();
        startDriving();
    }
};

TEST_F(Screen, PauseAndResume) {
    gp().OnPause();
    EXPECT_EQ(gp().state, GamePlay::game_state::Pause);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 0);
    EXPECT_TRUE(gp().pausePanel.activeSelf());
    EXPECT_FALSE(gp().gamePlayPanel.activeSelf());
    EXPECT_FALSE(car().canControl);
    // The time scale is 0 here, so the backdrop can only appear if its delay counts real time.
    // 1.45 s stops just short of the 1.5 s delay and the next 0.1 s goes just past it, to 1.55 s.
    run(1.45);
    EXPECT_FALSE(gp().RectBG.activeSelf());
    run(0.1);
    EXPECT_TRUE(gp().RectBG.activeSelf())
        << "rectangle backdrop 1.5 s of real time after the pause";

    gp().OnResume();
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    EXPECT_FALSE(gp().pausePanel.activeSelf());
    EXPECT_TRUE(gp().gamePlayPanel.activeSelf());
    EXPECT_FALSE(gp().RectBG.activeSelf());
    EXPECT_TRUE(car().canControl);
    // One click from OnPause and one from OnResume; an exact count also catches a handler that
    // plays the sound twice.
    EXPECT_EQ(count("audio", "BtnClickSource plays click"), 2u);
}

// Escape and the pause key go through the pause button's handler, and again through Resume's;
// in any other state of the level they leave it alone.
struct PauseKeyCase {
    const char* name;
    Key key;
};
class PauseKeys : public Screen, public ::testing::WithParamInterface<PauseKeyCase> {};

TEST_P(PauseKeys, PauseAndResumeTheLevel) {
    const Key key = GetParam().key;
    // The key is acted on while a frame runs, so the state is only checked after frame().
    input::tap(key);
    frame();
    EXPECT_EQ(gp().state, GamePlay::game_state::Pause);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 0);
    EXPECT_TRUE(gp().pausePanel.activeSelf());
    run(1.6);
    EXPECT_TRUE(gp().RectBG.activeSelf()) << "the pause panel's rectangle banner";

    input::tap(key);
    frame();
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    EXPECT_TRUE(gp().gamePlayPanel.activeSelf());
    EXPECT_FALSE(gp().RectBG.activeSelf());
    // One click for each press. A press handled twice, or one that paused and resumed in the same
    // frame, would raise the count.
    EXPECT_EQ(count("audio", "BtnClickSource plays click"), 2u);
}

TEST_P(PauseKeys, LeaveOtherStatesAlone) {
    // The continue offer also reads as paused, without the pause panel.
    gp().setState(GamePlay::game_state::Pause);
    // With the state set to Pause and only the continue panel up, a key handler that went by the
    // state alone would resume the level here and give the player a free continue.
    gp().HidePanels();
    gp().continuePanel.SetActive(true);
    input::tap(GetParam().key);
    frame();
    EXPECT_EQ(gp().state, GamePlay::game_state::Pause);
    EXPECT_TRUE(gp().continuePanel.activeSelf());
    EXPECT_FALSE(gp().pausePanel.activeSelf());

    gp().setState(GamePlay::game_state::Complete);
    input::tap(GetParam().key);
    frame();
    EXPECT_EQ(gp().state, GamePlay::game_state::Complete);
}

// The generator names each test after its case. GoogleTest accepts only unique names made of
// letters, digits and underscores, so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P(Keys, PauseKeys,
                         ::testing::Values(PauseKeyCase{"escape", Key::Escape},
                                           PauseKeyCase{"pause", Key::Pause}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Screen, HomeFromThePausedLevelStillLoadsTheMenu) {
    gp().OnPause();
    // Called while the time scale is still 0, so going home must not wait on game time.
    gp().OnHome();
    EXPECT_TRUE(logged("scene", "loading mainmenu"));
    // The menu arrives some frames after the request. The limit of 120 frames turns a load that
    // never comes into a failed check instead of an endless loop.
    for (int i = 0; i < 120 && session.engine().activeSceneName() != kMainMenuScene; ++i) frame();
    EXPECT_EQ(session.engine().activeSceneName(), kMainMenuScene);
}

TEST_F(Screen, RestartReloadsTheSameLevel) {
    // Kept as a plain number because the reload replaces the GamePlay object. A different serial
    // afterwards shows that gp() finds a new instance, not the old one reset.
    std::uint64_t before = gp().serial();
    // The count is static and outlives the scene, so only the new level's set-up can bring it back
    // to 0.
    GamePlay::respamCount = 2;
    gp().OnRestart();
    frames(2);  // the load at the end of this frame, the new level's set-up in the next
    EXPECT_EQ(session.engine().activeSceneName(), kGameplayScene);
    EXPECT_NE(gp().serial(), before);
    EXPECT_EQ(MainMenu::levelNum, 2);
    EXPECT_TRUE(scene.levels1[2].activeSelf());
    EXPECT_EQ(GamePlay::respamCount, 0);
}

TEST_F(Screen, ControlSwitchCyclesWithoutSaving) {
    using vehicles::MobileController;
    prefs::setString("control", "btn");
    vehicles::settings().mobileController = MobileController::TouchScreen;
    // Starting from TouchScreen, three switches visit the other two schemes and come back to the
    // start.
    const MobileController cycle[] = {MobileController::SteeringWheel, MobileController::Gyro,
                                      MobileController::TouchScreen};
    for (MobileController want : cycle) {
        gp().ChangeControl();
        EXPECT_EQ(vehicles::settings().mobileController, want);
    }
    // The switch changes the live setting only; the saved preference still says btn, which the
    // restart below relies on.
    EXPECT_EQ(prefs::getString("control"), "btn");
    // Joystick is not part of the cycle, so the switch leaves it as it is.
    vehicles::settings().mobileController = MobileController::Joystick;
    gp().ChangeControl();
    EXPECT_EQ(vehicles::settings().mobileController, MobileController::Joystick);

    // Still on Joystick, so this changes nothing. The move to TouchScreen comes from the restart,
    // where set-up reads the saved btn.
    gp().ChangeControl();
    gp().OnRestart();
    frames(2);
    EXPECT_EQ(vehicles::settings().mobileController, MobileController::TouchScreen)
        << "the next level starts with the saved scheme";
}

TEST_F(Screen, SoundsPlayOnlyWithSoundOn) {
    struct Clip {
        void (GamePlay::*play)();
        const char* line;
    };
    const Clip clips[] = {{&GamePlay::BtnClickSound, "BtnClickSource plays click"},
                          {&GamePlay::PlayNitroClip, "NitroSource plays nitro"},
                          {&GamePlay::PlayCollisionClip, "CollisionSource plays crash"},
                          {&GamePlay::PlayCheckPointClip, "BtnClickSource plays savepos"}};
    // The preference is inverted: 0 means sound on and 1 means sound off.
    for (int sound : {0, 1}) {
        prefs::setInt("sound", sound);
        for (const Clip& c : clips) {
            // Without this, a line logged in the pass with sound on would still be found in the
            // pass with sound off.
            timeline().clear();
            (gp().*c.play)();
            EXPECT_EQ(logged("audio", c.line), sound == 0) << c.line << " with sound " << sound;
        }
    }
}

TEST_F(Screen, VehicleHooksReachThisLevel) {
    auto& h = vehicles::hooks();
    // Asserted rather than expected, because the calls below need each of these hooks to be set.
    ASSERT_TRUE(h.playCollisionClip && h.playNitroClip && h.setBoostEffect && h.levelComplete &&
                h.dragTuning);
    EXPECT_TRUE(h.dragTuning()) << "the car tunes its drag in the level";
    h.playCollisionClip();
    EXPECT_TRUE(logged("audio", "CollisionSource plays crash"));
    h.playNitroClip();
    EXPECT_TRUE(logged("audio", "NitroSource plays nitro"));
    h.setBoostEffect(true);
    EXPECT_TRUE(gp().boostEffect.activeSelf());
    h.setBoostEffect(false);
    EXPECT_FALSE(gp().boostEffect.activeSelf());
    EXPECT_FALSE(h.levelComplete());
    gp().setState(GamePlay::game_state::Complete);
    EXPECT_TRUE(h.levelComplete());

    // Once the level is gone the hooks do nothing.
    session.engine().loadNow(kMainMenuScene);
    // Drops the crash line logged earlier, which the final search for "plays" would otherwise
    // find. GamePlay went with its scene, so only the hooks are used from here on.
    timeline().clear();
    h.playCollisionClip();
    h.setBoostEffect(true);
    // This hook answered true just before the level was unloaded, so false shows that it does not
    // keep the old level's answer.
    EXPECT_FALSE(h.levelComplete());
    EXPECT_FALSE(h.dragTuning());
    EXPECT_FALSE(timeline().contains("audio", "plays"));
}

TEST_F(Screen, CarIsDrivenOnlyWhilePlaying) {
    struct Step {
        const char* name;
        std::function<void(GamePlay&)> act;
        GamePlay::game_state state;
    };
    // The order matters, since each step starts from the state the one before it left: resume
    // needs the pause, and the continue needs the Pause that WatchVideo sets.
    const Step steps[] = {
        {"pause", [](GamePlay& g) { g.OnPause(); }, GamePlay::game_state::Pause},
        {"resume", [](GamePlay& g) { g.OnResume(); }, GamePlay::game_state::Playing},
        {"video", [](GamePlay& g) { g.WatchVideo(); }, GamePlay::game_state::Pause},
        {"continued", [](GamePlay& g) { g.UpdatePlayerPositionVideo(); },
         GamePlay::game_state::Playing},
        {"complete", [](GamePlay& g) { g.setState(GamePlay::game_state::Complete); },
         GamePlay::game_state::Complete},
        {"fail", [](GamePlay& g) { g.OnFail(); }, GamePlay::game_state::Fail},
    };
    EXPECT_TRUE(car().canControl);
    for (const Step& s : steps) {
        s.act(gp());
        EXPECT_EQ(gp().state, s.state) << s.name;
        EXPECT_EQ(car().canControl, s.state == GamePlay::game_state::Playing) << s.name;
        EXPECT_TRUE(logged("state", s.state == GamePlay::game_state::Playing    ? "Playing"
                                    : s.state == GamePlay::game_state::Pause    ? "Pause"
                                    : s.state == GamePlay::game_state::Complete ? "Complete"
                                                                                : "Fail"))
            << s.name;
    }
    // A script writing the field directly is followed on the next frame.
    gp().state = GamePlay::game_state::Playing;
    // The last step left the level in Fail with the car held. The direct write skips setState, so
    // control comes back only once a frame has noticed the new state.
    frame();
    EXPECT_TRUE(car().canControl);
}

TEST_F(Screen, SpeedLabelUpdatesOnlyWhilePlaying) {
    // The rows run as a sequence on one label. The repeated -7.6 checks that an unchanged speed
    // keeps its text, the one after 250 that an earlier number is written again, and -0.3 that the
    // label never reads "-0".
    const std::pair<float, const char*> table[] = {
        {0, "0"}, {42.4f, "42"}, {42.5f, "43"}, {99.9f, "100"}, {-0.3f, "0"}, {-7.6f, "-8"},
        {-7.6f, "-8"}, {250, "250"}, {-7.6f, "-8"}};
    for (auto [speed, text] : table) {
        car().speed = speed;
        // Calling Update directly, without a whole frame, keeps other scripts from changing the
        // speed written just above.
        gp().Update();
        EXPECT_EQ(gp().Speed->text, text) << speed;
    }
    gp().OnPause();
    car().speed = 120;
    gp().Update();
    // The label keeps the last value shown while playing, although the speed is now 120.
    EXPECT_EQ(gp().Speed->text, "-8");
}

// Halves and their neighbours, where rounding goes wrong first.
TEST_F(Screen, SpeedLabelRoundsHalvesAwayFromZero) {
    // 0.49999997f is the largest float below one half. Adding 0.5 to it in float gives exactly 1,
    // so rounding by "add a half and truncate" would show "1". Rounding halves to even would fail
    // on 2.5, giving "2" instead of "3".
    const std::pair<float, const char*> table[] = {
        {0.49999997f, "0"}, {0.5f, "1"},   {-0.5f, "-1"}, {-0.49999997f, "0"}, {2.5f, "3"},
        {-2.5f, "-3"},      {-0.0f, "0"},  {7.0f, "7"},   {159.5f, "160"},     {-35.5f, "-36"}};
    for (auto [speed, text] : table) {
        car().speed = speed;
        gp().Update();
        EXPECT_EQ(gp().Speed->text, text) << speed;
    }
}

// A label put in place of the speed label shows the speed at once, even an unchanged one;
// the old label keeps its last text.
TEST_F(Screen, SpeedLabelMovesToANewLabel) {
    car().speed = 42;
    gp().Update();
    GameObject& other = session.engine().create("OtherSpeed");
    const Ref<Text> old = gp().Speed;
    // The new label starts at "0" while the speed stays 42. Comparing only the speed with the last
    // one shown would skip the write and leave "0".
    gp().Speed = Ref<Text>{other.id(), &other.add<Text>("0")};
    gp().Update();
    EXPECT_EQ(gp().Speed->text, "42");
    car().speed = 50;
    gp().Update();
    EXPECT_EQ(gp().Speed->text, "50");
    EXPECT_EQ(old->text, "42");
    // The old label still reads "42" and the speed is still 50, so going back must refresh it as
    // well.
    gp().Speed = old;
    gp().Update();
    EXPECT_EQ(old->text, "50");
}

// A speed label destroyed in play is passed over, and the one put in its place shows the speed
// at once, though the number has not changed since.
TEST_F(Screen, SpeedLabelGoneIsPassedOverAndItsReplacementShowsTheSpeed) {
    GameObject& doomed = session.engine().create("DoomedSpeed");
    gp().Speed = Ref<Text>{doomed.id(), &doomed.add<Text>("0")};
    car().speed = 42;
    gp().Update();
    Destroy(doomed.id());
    frame();  // gone at the end of this frame
    car().speed = 50;
    // Runs with no label to write to. The 50 seen here must not count as shown, or the fresh label
    // below would stay at "0".
    gp().Update();
    GameObject& fresh = session.engine().create("FreshSpeed");
    gp().Speed = Ref<Text>{fresh.id(), &fresh.add<Text>("0")};
    gp().Update();
    EXPECT_EQ(gp().Speed->text, "50");
}

}  // namespace
}  // namespace sw::test
