// Level set-up from the play selection: which level root, sky, timer display and time limit,
// which car, the steering scheme, and the state left behind by the previous level.
#include "play/level_targets.h"
#include "play_fixture.h"

namespace sw::test {
namespace {

// Tests here write a selection into the menu and store statics and the preferences, load the
// level, and check what set-up made of it. The order is fixed, because set-up reads the selection
// during load(). An index outside the scene is clamped when a level root or car is picked, while
// the time table and the analytics event use the index as selected. The time limit tests call
// Time_Allocator again on a loaded level, which recomputes the limit without a reload.
struct ModeCase {
    const char* name;
    // mode1 selects the classic levels and mode2 the challenging ones; with neither set, no root
    // is activated.
    bool mode1, mode2;
    // Each mode reads its own index. The unused one mostly holds a different level, such as 7
    // beside classic 0, so reading the wrong one activates the wrong root.
    int levelNum, levelNum2;
    int classicRoot;    // -1: none active
    int challengeRoot;  // -1: none active
    const char* sky;    // nullptr: no sky set
    int timerShown;     // 1 shown, 0 hidden, -1 untouched
    float time;
    const char* event;  // analytics event of the level start, nullptr: none
};

class SetupByMode : public PlayTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(SetupByMode, ActivatesTheSelectedLevelAndTimer) {
    const ModeCase& c = GetParam();
    MainMenu::mode1 = c.mode1;
    MainMenu::mode2 = c.mode2;
    MainMenu::levelNum = c.levelNum;
    MainMenu::levelNum2 = c.levelNum2;
    load();

    // Checking all the roots proves that the others are off too. An expected root of -1 equals no
    // index, so the whole set must be inactive.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(scene.levels1[i].activeSelf(), i == c.classicRoot) << "classic root " << i;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(scene.levels2[i].activeSelf(), i == c.challengeRoot) << "challenge root " << i;
    if (c.sky) {
        // Asserted because the next line dereferences the skybox.
        ASSERT_TRUE(render::skybox());
        EXPECT_EQ(render::skybox()->name, c.sky);
    } else {
        EXPECT_FALSE(render::skybox());
    }
    // activeSelf cannot tell a display left alone from one set to the state it already had, so the
    // untouched case looks for the absence of any logged panel change.
    if (c.timerShown >= 0)
        EXPECT_EQ(scene.timerDisplay.activeSelf(), c.timerShown == 1);
    else
        EXPECT_FALSE(timeline().contains("panel", "TimerDisplay"));
    EXPECT_FLOAT_EQ(gp().time, c.time);
    if (c.event)
        EXPECT_TRUE(logged("event", c.event)) << c.event;
    else
        EXPECT_FALSE(timeline().contains("event", "level"));
}

// Event names count from one, so index 4 gives mode2_level5 and -1 gives mode2_level0. The
// challenge11 row separates the two uses of the index: it plays root 9, whose own time is 270, yet
// gets 300 from the table.
INSTANTIATE_TEST_SUITE_P(
    Modes, SetupByMode,
    ::testing::Values(
        ModeCase{"classic0", true, false, 0, 7, 0, -1, "sky_classic", 0, 0, "mode1_level1"},
        ModeCase{"classic14", true, false, 14, 0, 14, -1, "sky_classic", 0, 0, "mode1_level15"},
        ModeCase{"challenge0", false, true, 3, 0, -1, 0, "sky_challenge", 1, 90, "mode2_level1"},
        ModeCase{"challenge4", false, true, 0, 4, -1, 4, "sky_challenge", 1, 150, "mode2_level5"},
        ModeCase{"challenge9", false, true, 0, 9, -1, 9, "sky_challenge", 1, 270, "mode2_level10"},
        // Indices the scene has no root for: the nearest root is played, the table still
        // decides the time.
        ModeCase{"challenge10", false, true, 0, 10, -1, 9, "sky_challenge", 1, 270,
                 "mode2_level11"},
        ModeCase{"challenge11", false, true, 0, 11, -1, 9, "sky_challenge", 1, 300,
                 "mode2_level12"},
        ModeCase{"challengeMinus1", false, true, 0, -1, -1, 0, "sky_challenge", 1, 300,
                 "mode2_level0"},
        ModeCase{"neither", false, false, 2, 2, -1, -1, nullptr, -1, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, TimeAllocatorTable) {
    load();
    // Indices 0 to 10 have their own entries; anything above or below that range gets 300 seconds.
    const std::vector<std::pair<int, float>> table{
        {0, 90},  {1, 90},  {2, 120},  {3, 120},  {4, 150},  {5, 200},    {6, 200},       {7, 230},
        {8, 230}, {9, 270}, {10, 270}, {11, 300}, {-1, 300}, {1000, 300}, {-1000000, 300}};
    for (auto [index, seconds] : table) {
        MainMenu::levelNum2 = index;
        gp().Time_Allocator();
        EXPECT_FLOAT_EQ(gp().time, seconds) << "index " << index;
    }
}

TEST_F(PlayTest, ALevelThatNamesItsTimeLimitKeepsItOverTheTable) {
    MainMenu::mode2 = true;
    MainMenu::levelNum2 = 4;  // 150 s in the table
    load();
    ASSERT_TRUE(scene.levels2[4].get());
    GameObject& root = *scene.levels2[4].get();
    LevelTargets* targets = root.get<LevelTargets>();
    // Added only where the root has none, so the limit is not written to a second component.
    if (!targets) targets = &root.add<LevelTargets>();
    targets->timeLimit = 137;
    gp().Time_Allocator();
    EXPECT_FLOAT_EQ(gp().time, 137);
    // Zero counts as no limit, so the result falls back to the table's 150 for index 4.
    targets->timeLimit = 0;  // names none
    gp().Time_Allocator();
    EXPECT_FLOAT_EQ(gp().time, 150);
}

TEST_F(PlayTest, LevelIndexPastTheSceneIsLoggedAndClamped) {
    MainMenu::mode1 = true;
    MainMenu::levelNum = 20;
    load();
    EXPECT_TRUE(scene.levels1[14].activeSelf());
    EXPECT_TRUE(logContains("level index 20 out of range 0..14, using 14"));
    // The analytics name keeps the selection as it was.
    EXPECT_TRUE(logged("event", "mode1_level21"));
}

struct CarCase {
    const char* name;
    // The saved car index, used unless freeTry is set; then carNum takes its place.
    int currentPlayer;
    bool freeTry;
    int carNum;
    // The index after clamping to the scene's seven cars, 0 to 6: a stored 9 becomes 6 and -2
    // becomes 0.
    int expected;
    bool logs;
};

class SetupCar : public PlayTest, public ::testing::WithParamInterface<CarCase> {};

TEST_P(SetupCar, DrivesTheChosenOrTrialCar) {
    const CarCase& c = GetParam();
    prefs::setInt("currentPlayer", c.currentPlayer);
    MainMenu::FreeTry = c.freeTry;
    Store_Script::CarNum = c.carNum;
    MainMenu::mode1 = true;
    load();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(scene.cars[i].activeSelf(), i == c.expected) << "car " << i;
    ASSERT_TRUE(gp()._rcc);
    // The active car and the one GamePlay controls must be the same, or input would go to a hidden
    // car.
    EXPECT_EQ(gp()._rcc.obj, scene.cars[c.expected]);
    EXPECT_EQ(timeline().contains("log", "out of range"), c.logs);
}

// In the first two rows the index that should be ignored names another valid car, so mixing up the
// stored and the trial choice activates the wrong one instead of passing.
INSTANTIATE_TEST_SUITE_P(Cars, SetupCar,
                         ::testing::Values(CarCase{"stored3", 3, false, 5, 3, false},
                                           CarCase{"trialWins", 1, true, 5, 5, false},
                                           CarCase{"storedTooHigh", 9, false, 0, 6, true},
                                           CarCase{"storedNegative", -2, false, 0, 0, true},
                                           CarCase{"trialTooHigh", 0, true, 12, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayTest, SteeringSchemeFromTheSavedControl) {
    using vehicles::MobileController;
    struct Case {
        const char* control;
        MobileController before, after;
    };
    // The btn and tilt rows start from a scheme other than the expected one, so set-up has to
    // write it. The joystick row expects the setting to stay as it was.
    const Case cases[] = {
        {"btn", MobileController::Gyro, MobileController::TouchScreen},
        {"tilt", MobileController::TouchScreen, MobileController::Gyro},
        {"", MobileController::SteeringWheel, MobileController::SteeringWheel},
        {"joystick", MobileController::Joystick, MobileController::Joystick},
    };
    for (const Case& c : cases) {
        prefs::setString("control", c.control);
        // The setting outlives the level, so each row sets its own starting scheme instead of
        // inheriting the previous row's result.
        vehicles::settings().mobileController = c.before;
        load();
        EXPECT_EQ(vehicles::settings().mobileController, c.after) << '"' << c.control << '"';
    }
}

TEST_F(PlayTest, SetupResetsWhatThePreviousLevelLeft) {
    GamePlay::respamCount = 2;
    vehicles::BoostFlags::boost = true;
    vehicles::BoostFlags::camFov = true;
    // The state a level left while paused would hand over; set-up must finish and restore the
    // scale to 1 even though game time is stopped.
    session.engine().setTimeScale(0);
    load();
    EXPECT_EQ(GamePlay::respamCount, 0);
    EXPECT_FALSE(vehicles::BoostFlags::boost);
    EXPECT_FALSE(vehicles::BoostFlags::camFov);
    EXPECT_FLOAT_EQ(gametime::timeScale(), 1);
    EXPECT_TRUE(device::neverSleep());
    EXPECT_EQ(gp().rccCanvas->renderMode, RenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(gp().Music.activeSelf());
    EXPECT_TRUE(gp().BannerBg.activeSelf());
    EXPECT_FALSE(gp().RectBG.activeSelf());
    EXPECT_EQ(gp().state, GamePlay::game_state::Start);
    EXPECT_FALSE(car().canControl) << "the car is held until the intro hands over";
    // No panel is shown by the set-up.
    EXPECT_FALSE(timeline().contains("panel", "Panel shown"));
}

}  // namespace
}  // namespace sw::test
