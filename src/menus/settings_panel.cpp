/*
 * Shows the stored settings as labels and indicators and changes them on clicks. The preference
 * store is the shared state: a value setter clamps or flips a setting, writes it, and has
 * refresh() rewrite the labels from the store, while the sound and steering-scheme switches set
 * their indicators directly. Rebinding spans several frames: Rebind() keeps the slot in listening
 * and starts the input layer, Update() collects the name heard, and assign() hands it to the
 * bindings. Opening the panel, closing the keys page or resetting the bindings cancels a pending
 * capture.
 */
#include "menus/settings_panel.h"

#include <algorithm>
#include <sstream>

#include "menus/main_menu.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/vehicle.h"
#include "progress/bindings.h"
#include "progress/keys.h"

namespace sw {

namespace {
// Clicks before the toggle, so turning sound off still sounds and turning it on does not.
void click() {
    // Without a main menu the click is skipped and the setting still changes.
    if (MainMenu* m = MainMenu::instance.get()) m->BtnClickSound();
}

int volume(const char* key) { return keys::setting(key, 100, 0, 100); }
bool flag(const char* key, int fallback) { return keys::setting(key, fallback, 0, 1) != 0; }

// A label that is not there is skipped, so refresh() can go through the full list without checking
// each one.
void show(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get()) text->setText(s);
}
std::string percent(int v) { return std::to_string(v) + "%"; }
const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// 0 off, 1 on (the window picks the detail from its first frames), 2 low, 3 high (a detail
// chosen by hand or by a script).
const char* shadowsText(int stored) {
    static constexpr const char* kTexts[] = {"OFF", "ON", "LOW", "HIGH"};
    // The clamp keeps the index inside the table whatever number is passed in.
    return kTexts[std::clamp(stored, 0, 3)];
}
std::string keyLabel(const std::string& name) { return name.empty() ? "-" : name; }

// "throttle 1" -> the action and slot 0; "pad back" -> the pad action.
struct Slot {
    // At most one of action and pad is set. Neither is set when the words name no slot, which
    // callers treat as "do nothing".
    std::optional<bindings::Action> action;
    int slot = 0;
    std::optional<bindings::PadAction> pad;
};
// Slots are numbered from 1 in the words and from 0 in the result: a known action followed by "2"
// gives slot 1, and one followed by "3" gives an empty Slot.
Slot parseSlot(const std::string& words) {
    std::istringstream in(words);
    std::string a, b;
    in >> a >> b;
    Slot s;
    if (a == "pad") {
        s.pad = bindings::padActionNamed(b);
    } else if (auto act = bindings::actionNamed(a); act && (b == "1" || b == "2")) {
        s.action = act;
        s.slot = b == "1" ? 0 : 1;
    }
    return s;
}
}  // namespace

// Percentages become fractions, so a stored 75 is passed on as 0.75. The values come from the
// store, so a setter has to write its new value before calling this.
void applyStoredVolumes() {
    audio::setLevels({volume(keys::kMasterVolume) / 100.0f, volume(keys::kMusicVolume) / 100.0f,
                      volume(keys::kEffectsVolume) / 100.0f});
}

// The range 50 to 150 becomes a factor of 0.5 to 1.5, with 1.0 as the fallback.
void applyStoredSteering() {
    vehicles::settings().steerSensitivity =
        static_cast<float>(keys::setting(keys::kSteerSensitivity, 100, 50, 150)) / 100.0f;
}

void Setting_Script::OnEnable() {
    // The stored value is inverted: nonzero means the sound is off, so an unset preference that
    // reads as 0 means on.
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
    // The panel opens with the keys page closed and no capture pending, even if it was hidden
    // while waiting for a key.
    keysPanel.SetActive(false);
    listening.clear();
    input::listen(input::Listen::None);
    refresh();
}

// Rebuilds the labels from the stored values, not from what a setter was given, so they show the
// clamped result. The fallbacks here have to match those in the setters, or an unset preference
// would show one state and toggle from another.
void Setting_Script::refresh() {
    show(masterTxt, percent(volume(keys::kMasterVolume)));
    show(musicTxt, percent(volume(keys::kMusicVolume)));
    show(effectsTxt, percent(volume(keys::kEffectsVolume)));
    show(sensitivityTxt, percent(keys::setting(keys::kSteerSensitivity, 100, 50, 150)));
    show(shadowsTxt, shadowsText(keys::setting(keys::kShadows, 1, 0, 3)));
    show(resolutionTxt, percent(keys::setting(keys::kResolutionScale, 100, 50, 100)));
    show(fullscreenTxt, onOff(flag(keys::kFullscreen, 0)));
    show(vsyncTxt, onOff(flag(keys::kVsync, 1)));
    // Stored inverted, like the sound: 0 shows as ON.
    show(ghostTxt, onOff(!flag(keys::kGhost, 0)));
    for (int a = 0; a < bindings::kActions; ++a)
        for (int s = 0; s < bindings::kSlots; ++s) {
            // Labels lie action by action. With two slots each, action 3 slot 1 lands on index 7.
            // A shorter list leaves the remaining bindings unshown.
            const auto i = static_cast<std::size_t>(a * bindings::kSlots + s);
            if (i < bindTxt.size())
                show(bindTxt[i], keyLabel(bindings::keyName(static_cast<bindings::Action>(a), s)));
        }
    for (int a = 0; a < bindings::kPadActions; ++a)
        if (static_cast<std::size_t>(a) < padTxt.size())
            show(padTxt[static_cast<std::size_t>(a)],
                 keyLabel(bindings::padButton(static_cast<bindings::PadAction>(a))));
    std::string hint = "Click a key to change it";
    // listening is parsed again here, so the hint follows it: clearing it and refreshing brings
    // back the default text.
    if (const Slot s = parseSlot(listening); s.action)
        hint = std::string("Press a key for ") + bindings::actions()[static_cast<std::size_t>(
                                                      *s.action)].label + " (Escape: keep)";
    else if (s.pad)
        hint = std::string("Press a pad button for ") +
               bindings::padActions()[static_cast<std::size_t>(*s.pad)].label + " (Escape: keep)";
    show(hintTxt, hint);
}

void Setting_Script::Sound_ON_OFF() {
    click();
    // Nonzero means off, so this branch turns the sound on. The stored volume percentages are not
    // touched either way.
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

// Swaps the two known schemes. With any other stored value only the click is heard, and neither
// the store nor the indicators change.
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

// Clamps, stores, applies and redraws, in that order, because the last two steps read the store. A
// request for 120 is kept and shown as 100%.
void Setting_Script::MasterVolume(int v) {
    click();
    prefs::setInt(keys::kMasterVolume, std::clamp(v, 0, 100));
    applyStoredVolumes();
    refresh();
}
void Setting_Script::MusicVolume(int v) {
    click();
    prefs::setInt(keys::kMusicVolume, std::clamp(v, 0, 100));
    applyStoredVolumes();
    refresh();
}
void Setting_Script::EffectsVolume(int v) {
    click();
    prefs::setInt(keys::kEffectsVolume, std::clamp(v, 0, 100));
    applyStoredVolumes();
    refresh();
}
void Setting_Script::SteeringSensitivity(int v) {
    click();
    prefs::setInt(keys::kSteerSensitivity, std::clamp(v, 50, 150));
    applyStoredSteering();
    refresh();
}
void Setting_Script::Shadows() {
    click();
    // LOW and HIGH count as on, so a click takes 2 or 3 to 0, and the next one gives 1. The chosen
    // detail is not brought back.
    prefs::setInt(keys::kShadows, keys::setting(keys::kShadows, 1, 0, 3) == 0 ? 1 : 0);
    refresh();
}
void Setting_Script::ResolutionScale() {
    click();
    const int now = keys::setting(keys::kResolutionScale, 100, 50, 100);
    // The comparisons also place values between the steps: 90 goes to 75, 60 goes to 50, and 50
    // wraps round to 100.
    prefs::setInt(keys::kResolutionScale, now > 75 ? 75 : now > 50 ? 50 : 100);
    refresh();
}
void Setting_Script::Fullscreen() {
    click();
    prefs::setInt(keys::kFullscreen, flag(keys::kFullscreen, 0) ? 0 : 1);
    refresh();
}
void Setting_Script::Vsync() {
    click();
    // The fallback is 1, so the first click on an unset preference turns vsync off.
    prefs::setInt(keys::kVsync, flag(keys::kVsync, 1) ? 0 : 1);
    refresh();
}

void Setting_Script::Ghost() {
    click();
    prefs::setInt(keys::kGhost, flag(keys::kGhost, 0) ? 0 : 1);
    refresh();
}

void Setting_Script::OpenKeys() {
    click();
    keysPanel.SetActive(true);
    refresh();
}
// Drops the pending capture first, so that a key pressed after the page is hidden is not bound.
// The hint is left alone, as OpenKeys() refreshes it.
void Setting_Script::CloseKeys() {
    click();
    listening.clear();
    input::listen(input::Listen::None);
    keysPanel.SetActive(false);
}

// Words that name no slot are ignored without a click, and a capture already pending stays. A
// valid slot replaces the one being waited for.
void Setting_Script::Rebind(std::string slot) {
    const Slot s = parseSlot(slot);
    if (!s.action && !s.pad) return;
    click();
    listening = slot;
    input::listen(s.pad ? input::Listen::PadButton : input::Listen::Key);
    refresh();
}

// The result says only whether the words named a slot.
bool Setting_Script::assign(const std::string& slot, const std::string& name) {
    const Slot s = parseSlot(slot);
    if (s.action)
        bindings::bind(*s.action, s.slot, name);
    else if (s.pad)
        bindings::bindPad(*s.pad, name);
    else
        return false;
    return true;
}

void Setting_Script::Bind(std::string slotAndName) {
    // The name is the rest of the words: key names with spaces ("Left Shift") keep theirs.
    std::istringstream in(slotAndName);
    std::string a, b;
    in >> a >> b;
    std::string name;
    // std::ws drops the space before the name, and getline takes the rest: "throttle 1 Left Shift"
    // gives "throttle", "1" and "Left Shift". With no name after the slot, nothing is bound.
    std::getline(in >> std::ws, name);
    if (name.empty() || !assign(a + " " + b, name)) return;
    refresh();
}

void Setting_Script::ResetBindings() {
    click();
    listening.clear();
    input::listen(input::Listen::None);
    bindings::resetDefaults();
    refresh();
}

// Polls for the name while a capture is pending. One name ends the capture, whether or not it was
// bound.
void Setting_Script::Update() {
    if (listening.empty()) return;
    if (std::optional<std::string> heard = input::takeHeard()) {
        // Escape keeps the binding as it was; the back key stays the back key.
        if (*heard != "Escape" && !heard->empty()) assign(listening, *heard);
        listening.clear();
        // The input layer has stopped listening without giving a name, so the slot is dropped too;
        // otherwise the hint would go on asking for a key.
        refresh();
    } else if (input::listening() == input::Listen::None) {
        listening.clear();
        refresh();
    }
}

// The names are plain strings, so renaming a member does not change the name it is registered
// under.
void Setting_Script::describe(Describe<Setting_Script>& d) {
    d.field("soundOnBtn", &Setting_Script::soundOnBtn)
        .field("soundOffBtn", &Setting_Script::soundOffBtn)
        .field("btnsCtrlON", &Setting_Script::btnsCtrlON)
        .field("tiltCtrlON", &Setting_Script::tiltCtrlON)
        .field("masterTxt", &Setting_Script::masterTxt)
        .field("musicTxt", &Setting_Script::musicTxt)
        .field("effectsTxt", &Setting_Script::effectsTxt)
        .field("sensitivityTxt", &Setting_Script::sensitivityTxt)
        .field("shadowsTxt", &Setting_Script::shadowsTxt)
        .field("resolutionTxt", &Setting_Script::resolutionTxt)
        .field("fullscreenTxt", &Setting_Script::fullscreenTxt)
        .field("vsyncTxt", &Setting_Script::vsyncTxt)
        .field("ghostTxt", &Setting_Script::ghostTxt)
        .field("keysPanel", &Setting_Script::keysPanel)
        .field("bindTxt", &Setting_Script::bindTxt)
        .field("padTxt", &Setting_Script::padTxt)
        .field("hintTxt", &Setting_Script::hintTxt)
        .field("listening", &Setting_Script::listening)
        .handler("Sound_ON_OFF", &Setting_Script::Sound_ON_OFF)
        .handler("ChangeControl", &Setting_Script::ChangeControl)
        .handler("MasterVolume", &Setting_Script::MasterVolume)
        .handler("MusicVolume", &Setting_Script::MusicVolume)
        .handler("EffectsVolume", &Setting_Script::EffectsVolume)
        .handler("SteeringSensitivity", &Setting_Script::SteeringSensitivity)
        .handler("Shadows", &Setting_Script::Shadows)
        .handler("ResolutionScale", &Setting_Script::ResolutionScale)
        .handler("Fullscreen", &Setting_Script::Fullscreen)
        .handler("Vsync", &Setting_Script::Vsync)
        .handler("Ghost", &Setting_Script::Ghost)
        .handler("OpenKeys", &Setting_Script::OpenKeys)
        .handler("CloseKeys", &Setting_Script::CloseKeys)
        .handler("Rebind", &Setting_Script::Rebind)
        .handler("Bind", &Setting_Script::Bind)
        .handler("ResetBindings", &Setting_Script::ResetBindings);
}

}  // namespace sw
