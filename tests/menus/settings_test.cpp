#include <string>

#include "menu_fixture.h"
#include "platform/audio.h"
#include "platform/prefs.h"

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

}  // namespace
}  // namespace sw::test
