#include "menus/settings_panel.h"

#include "menus/main_menu.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "progress/keys.h"

namespace sw {

namespace {
// Clicks before the toggle, so turning sound off still sounds and turning it on does not.
void click() {
    if (MainMenu* m = MainMenu::instance.get()) m->BtnClickSound();
}
}  // namespace

void Setting_Script::OnEnable() {
    const bool off = prefs::getInt(keys::kSound) != 0;
    soundOnBtn.SetActive(!off);
    soundOffBtn.SetActive(off);

    // Any other scheme leaves the indicators as the scene set them.
    const std::string control = prefs::getString(keys::kControl);
    if (control == "btn") {
        btnsCtrlON.SetActive(true);
        tiltCtrlON.SetActive(false);
    } else if (control == "tilt") {
        btnsCtrlON.SetActive(false);
        tiltCtrlON.SetActive(true);
    }
}

void Setting_Script::Sound_ON_OFF() {
    click();
    if (prefs::getInt(keys::kSound) != 0) {
        soundOnBtn.SetActive(true);
        soundOffBtn.SetActive(false);
        audio::setMasterVolume(1);
        prefs::setInt(keys::kSound, 0);
    } else {
        soundOnBtn.SetActive(false);
        soundOffBtn.SetActive(true);
        audio::setMasterVolume(0);
        prefs::setInt(keys::kSound, 1);
    }
}

void Setting_Script::ChangeControl() {
    click();
    const std::string control = prefs::getString(keys::kControl);
    if (control == "btn") {
        btnsCtrlON.SetActive(false);
        tiltCtrlON.SetActive(true);
        prefs::setString(keys::kControl, "tilt");
    } else if (control == "tilt") {
        btnsCtrlON.SetActive(true);
        tiltCtrlON.SetActive(false);
        prefs::setString(keys::kControl, "btn");
    }
}

void Setting_Script::describe(Describe<Setting_Script>& d) {
    d.field("soundOnBtn", &Setting_Script::soundOnBtn)
        .field("soundOffBtn", &Setting_Script::soundOffBtn)
        .field("btnsCtrlON", &Setting_Script::btnsCtrlON)
        .field("tiltCtrlON", &Setting_Script::tiltCtrlON)
        .handler("Sound_ON_OFF", &Setting_Script::Sound_ON_OFF)
        .handler("ChangeControl", &Setting_Script::ChangeControl);
}

}  // namespace sw
