#include <string>

#include "menu_fixture.h"
#include "menus/settings_panel.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/vehicle.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

using SettingsTest = MenuTest;

TEST_F(SettingsTest, FreshInstallShowsSoundOnAndButtonSteering) {
    RUN_SCRIPT(
        "launch\nframes 1\npress splash.Accept\nwait until scene \"mainmenu\" timeout 10\nframes "
        "1\n");
    ASSERT_TRUE(click("SettingsBtn"));
    RUN_SCRIPT(R"(
expect active MainMenu.settingPanel
expect active Setting_Script.soundOnBtn
expect inactive Setting_Script.soundOffBtn
expect active Setting_Script.btnsCtrlON
expect inactive Setting_Script.tiltCtrlON
)");
}

TEST_F(SettingsTest, SoundOffClicksFirstAndSoundOnIsSilent) {
    RUN_SCRIPT(kReturningPlayer);
    ASSERT_TRUE(click("SettingsBtn"));
    const std::size_t clicks = count("audio", "MainMenu plays click");
    RUN_SCRIPT(R"(
press Setting_Script.Sound_ON_OFF
expect pref sound == 1
expect inactive Setting_Script.soundOnBtn
expect active Setting_Script.soundOffBtn
)");
    EXPECT_EQ(count("audio", "MainMenu plays click"), clicks + 1);
    // The click was heard: it came before the volume went down and the key changed.
    const long click = [] {
        long last = -1;
        const auto& es = timeline().entries();
        for (std::size_t i = 0; i < es.size(); ++i)
            if (es[i].kind == "audio" && es[i].text == "MainMenu plays click")
                last = static_cast<long>(i);
        return last;
    }();
    EXPECT_LT(click, indexOf("audio", "master volume 0"));
    EXPECT_LT(click, indexOf("pref", "sound = 1"));
    EXPECT_EQ(audio::masterVolume(), 0.0f);

    RUN_SCRIPT(R"(
press Setting_Script.Sound_ON_OFF
expect pref sound == 0
expect active Setting_Script.soundOnBtn
expect inactive Setting_Script.soundOffBtn
)");
    EXPECT_EQ(count("audio", "MainMenu plays click"), clicks + 1);
    EXPECT_EQ(audio::masterVolume(), 1.0f);
}

TEST_F(SettingsTest, TheGhostCarTogglesOffAndOn) {
    RUN_SCRIPT(kReturningPlayer);
    ASSERT_TRUE(click("SettingsBtn"));
    RUN_SCRIPT(R"(
expect text Setting_Script.ghostTxt == "ON"
press Setting_Script.Ghost
expect pref ghost == 1
expect text Setting_Script.ghostTxt == "OFF"
press Setting_Script.Ghost
expect pref ghost == 0
expect text Setting_Script.ghostTxt == "ON"
)");
}

TEST_F(SettingsTest, SteeringTogglesBetweenButtonsAndTilt) {
    struct Case {
        const char* stored;
        const char* after;  // "control" after one press
        bool btnsShown;     // indicators after the press
        bool tiltShown;
    };
    const Case cases[] = {
        {"btn", "tilt", false, true},
        {"tilt", "btn", true, false},
        // Another scheme selects nothing: no change, and the indicators keep the scene's state.
        {"joystick", "joystick", true, false},
        {"", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs::setString("control", c.stored);
        RUN_SCRIPT(kReturningPlayer);
        ASSERT_TRUE(click("SettingsBtn"));
        RUN_SCRIPT("press Setting_Script.ChangeControl\n");
        EXPECT_EQ(prefs::getString("control"), c.after);
        RUN_SCRIPT(std::string(c.btnsShown ? "expect active" : "expect inactive") +
                   " Setting_Script.btnsCtrlON\n" +
                   (c.tiltShown ? "expect active" : "expect inactive") +
                   " Setting_Script.tiltCtrlON\n");
    }
    // Twice returns to where it started; reopening the panel shows the stored scheme.
    prefs::setString("control", "btn");
    RUN_SCRIPT(kReturningPlayer);
    ASSERT_TRUE(click("SettingsBtn"));
    RUN_SCRIPT(R"(
press Setting_Script.ChangeControl
press MainMenu.Back_From_settings_and_rate
)");
    ASSERT_TRUE(click("SettingsBtn"));
    RUN_SCRIPT(R"(
expect active Setting_Script.tiltCtrlON
expect inactive Setting_Script.btnsCtrlON
press Setting_Script.ChangeControl
expect pref control == "btn"
)");
}

// The panel's object and the text one of its value labels shows.
Setting_Script& panelOf(Session& session) {
    GameObject* g = session.engine().findByName("settingPanel").get();
    EXPECT_NE(g, nullptr);
    return *g->get<Setting_Script>();
}
std::string shown(const Ref<Text>& t) { return t.get() ? t.get()->text : "(none)"; }

// Clicks the menu's Settings button as the player does.
bool openSettings(Session& session) {
    GameObject* g = session.engine().findByName("SettingsBtn").get();
    Button* b = g ? g->get<Button>() : nullptr;
    return b && b->click();
}

// Every choice of the panel is in the data folder: a second run shows and applies it.
TEST(SettingsStore, ChoicesAreKeptAcrossRuns) {
    TempDir dir;
    audio::Levels levels;
    auto run = [&](const std::string& text) {
        Session session({.dataDir = dir.path()});
        RunResult r = runScript(parseScript(kReturningPlayer, "launch"), session);
        EXPECT_EQ(r.exitCode, 0) << r.message;
        EXPECT_TRUE(openSettings(session));
        r = runScript(parseScript("frames 1\n" + text, "settings"), session);
        EXPECT_EQ(r.exitCode, 0) << r.message;
        applyStoredVolumes();
        levels = audio::levels();
        Setting_Script& p = panelOf(session);
        return std::vector<std::string>{
            shown(p.masterTxt),     shown(p.musicTxt),      shown(p.effectsTxt),
            shown(p.sensitivityTxt), shown(p.shadowsTxt),   shown(p.resolutionTxt),
            shown(p.fullscreenTxt), shown(p.vsyncTxt),      shown(p.bindTxt.at(0)),
            shown(p.padTxt.at(2))};
    };
    EXPECT_EQ(run(""), (std::vector<std::string>{"100%", "100%", "100%", "100%", "ON", "100%",
                                                  "OFF", "ON", "Up", "x"}));
    run(R"(
press Setting_Script.MasterVolume 40
press Setting_Script.MusicVolume 0
press Setting_Script.EffectsVolume 70
press Setting_Script.SteeringSensitivity 130
press Setting_Script.Shadows
press Setting_Script.ResolutionScale
press Setting_Script.Fullscreen
press Setting_Script.Vsync
press Setting_Script.Bind "throttle 1 I"
press Setting_Script.Bind "pad handbrake y"
expect pref masterVolume == 40
)");
    EXPECT_EQ(run(""), (std::vector<std::string>{"40%", "0%", "70%", "130%", "OFF", "75%", "ON",
                                                  "OFF", "I", "y"}));
    EXPECT_EQ(levels, (audio::Levels{0.4f, 0.0f, 0.7f}));
}

// Stored values come from outside the game: out of range they are clamped, never used as is.
TEST_F(SettingsTest, StoredValuesOutOfRangeAreClamped) {
    RUN_SCRIPT(std::string(R"(prefs set masterVolume 500
prefs set musicVolume -20
prefs set steerSensitivity 9000
prefs set resolutionScale 3
)") + kReturningPlayer);
    ASSERT_TRUE(click("SettingsBtn"));
    Setting_Script& p = panelOf(s);
    EXPECT_EQ(shown(p.masterTxt), "100%");
    EXPECT_EQ(shown(p.musicTxt), "0%");
    EXPECT_EQ(shown(p.sensitivityTxt), "150%");
    EXPECT_EQ(shown(p.resolutionTxt), "50%");
    applyStoredSteering();
    EXPECT_FLOAT_EQ(vehicles::settings().steerSensitivity, 1.5f);
    RUN_SCRIPT("press Setting_Script.MasterVolume 250\nexpect pref masterVolume == 100\n");
}

// The shadow choice has four stored values (the window's pick, off, and a detail set by hand);
// the panel names each, and its button turns shadows off from any of them and back on.
TEST_F(SettingsTest, ShadowsShowTheStoredChoice) {
    struct Row {
        const char* stored;
        const char* shown;
        const char* afterPress;
    };
    for (const Row& r : {Row{"0", "OFF", "ON"}, Row{"1", "ON", "OFF"}, Row{"2", "LOW", "OFF"},
                         Row{"3", "HIGH", "OFF"}, Row{"7", "HIGH", "OFF"}}) {
        SCOPED_TRACE(r.stored);
        RUN_SCRIPT(std::string("prefs set shadows ") + r.stored + "\n" + kReturningPlayer);
        ASSERT_TRUE(click("SettingsBtn"));
        Setting_Script& p = panelOf(s);
        EXPECT_EQ(shown(p.shadowsTxt), r.shown);
        RUN_SCRIPT("press Setting_Script.Shadows\n");
        EXPECT_EQ(shown(p.shadowsTxt), r.afterPress);
    }
}

// A key does one thing: binding it takes it off its old slot; the key page listens for the next
// key, Escape keeps the old binding, and Defaults brings the arrows and WASD back.
TEST_F(SettingsTest, KeyBindingsRebindAndReset) {
    RUN_SCRIPT(kReturningPlayer);
    ASSERT_TRUE(click("SettingsBtn"));
    Setting_Script& p = panelOf(s);
    auto slot = [&](int action, int n) { return shown(p.bindTxt.at(static_cast<std::size_t>(action * 2 + n))); };

    RUN_SCRIPT("press Setting_Script.OpenKeys\nexpect active Setting_Script.keysPanel\n"
               "press Setting_Script.Bind \"left 1 Up\"\n");
    EXPECT_EQ(slot(2, 0), "Up");
    EXPECT_EQ(slot(0, 0), "-") << "Up no longer drives forward";
    EXPECT_EQ(slot(0, 1), "W");

    RUN_SCRIPT("press Setting_Script.Rebind \"throttle 1\"\n");
    EXPECT_EQ(input::listening(), input::Listen::Key);
    input::hear("J");
    RUN_SCRIPT("frames 1\n");
    EXPECT_EQ(slot(0, 0), "J");
    EXPECT_EQ(p.listening, "");

    RUN_SCRIPT("press Setting_Script.Rebind \"throttle 2\"\n");
    input::hear("Escape");
    RUN_SCRIPT("frames 1\nexpect active MainMenu.settingPanel\n");
    EXPECT_EQ(slot(0, 1), "W") << "Escape keeps the binding";

    RUN_SCRIPT("press Setting_Script.Rebind \"pad pause\"\n");
    EXPECT_EQ(input::listening(), input::Listen::PadButton);
    input::hear("back");
    RUN_SCRIPT("frames 1\n");
    EXPECT_EQ(shown(p.padTxt.at(3)), "back");

    RUN_SCRIPT("press Setting_Script.ResetBindings\n");
    EXPECT_EQ(slot(0, 0), "Up");
    EXPECT_EQ(slot(2, 0), "Left");
    EXPECT_EQ(shown(p.padTxt.at(3)), "start");
    EXPECT_FALSE(prefs::store()->hasKey("bind_throttle_1"));
}

}  // namespace
}  // namespace sw::test
