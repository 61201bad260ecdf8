// The settings panel of the "mainmenu" scene: sound and steering scheme, volumes, steering
// sensitivity and graphics in two columns, and over them a page of key and pad bindings.
#include <string>

#include "content/menu_parts.h"
#include "content/widgets.h"
#include "menus/settings_panel.h"
#include "progress/bindings.h"
#include "progress/keys.h"

namespace sw::menuscene {

using namespace widgets;

namespace {

// A row of `label`, a minus and a plus button stepping `setter` by `step`, and the value
// between them.
Ref<Text> stepper(Engine& e, const Ref<Setting_Script>& ref, Obj parent, const std::string& name,
                  glm::vec2 at, const char* caption, const char* key, int fallback, int lo, int hi,
                  int step, void (Setting_Script::*setter)(int)) {
    // Offsets are taken from `at`: with x = 280 the caption is centred at 175, minus at 320, the
    // value at 400 and plus at 480. The value label fits between the buttons with 4 to spare on
    // each side.
    label(e, name + "Label", parent, {at.x - 105, at.y}, {200, 56}, caption, "label left");
    // Makes a press handler for a given change. The handler reads the setting anew at each press
    // instead of keeping a copy, so it also follows changes made elsewhere: if the read gives 70
    // and the step is 10, plus calls the setter with 80 and minus with 60. The sum is not limited
    // here, so from 100 plus hands over 110. The key is captured as a bare pointer and must
    // outlive the button, as the constants in keys do.
    auto by = [ref, key, fallback, lo, hi, setter](int delta) {
        return [ref, key, fallback, lo, hi, setter, delta] {
            if (Setting_Script* s = ref.get())
                (s->*setter)(keys::setting(key, fallback, lo, hi) + delta);
        };
    };
    button(e, name + "Down", parent, {at.x + 40, at.y}, {56, 50}, "-", "button secondary small",
           by(-step));
    GameObject& value =
        label(e, name + "Txt", parent, {at.x + 120, at.y}, {96, 50}, "", "label heading");
    button(e, name + "Up", parent, {at.x + 200, at.y}, {56, 50}, "+", "button secondary small",
           by(step));
    // The label starts empty; the caller keeps this Ref so that the settings behaviour can write
    // the value into it.
    return value.ref<Text>();
}

// A button that toggles or cycles a choice, its value beside it.
Ref<Text> toggle(Engine& e, const Ref<Setting_Script>& ref, Obj parent, const std::string& name,
                 glm::vec2 at, const char* caption, void (Setting_Script::*fn)()) {
    // The button reaches 150 to the right of its centre and the value starts at 160, so a caller
    // needs 280 free to the right of `at.x`.
    button(e, name + "Btn", parent, at, {300, 60}, caption, "button blue", call(ref, fn), "gear");
    GameObject& value =
        label(e, name + "Txt", parent, {at.x + 220, at.y}, {120, 56}, "", "label heading");
    return value.ref<Text>();
}

// Fills the page in two columns, keys on the left and pad buttons on the right, and hands the
// behaviour a Ref to each button's caption. The captions are created empty.
void buildKeysPage(Engine& e, Setting_Script& s, const Ref<Setting_Script>& ref, Obj parent) {
    GameObject& page = overlayPanel(e, "keysPanel", parent, {640, 390}, {1160, 600});
    page.SetActive(false);
    s.keysPanel = page.id();
    const Obj id = page.id();
    label(e, "Title", id, {640, 135}, {600, 64}, "Keys and pad", "title");

    float y = 210;
    for (int a = 0; a < bindings::kActions; ++a, y += 62) {
        const bindings::ActionInfo& info = bindings::actions()[static_cast<std::size_t>(a)];
        const std::string id0 = info.id;
        label(e, id0 + "Label", id, {250, y}, {260, 54}, info.label, "label left");
        for (int slot = 0; slot < bindings::kSlots; ++slot) {
            // Slots count from 1 in the text: for an action with the id X, slot 0 gives "X 1", and
            // its button is named Bind_X_1. Rebind receives this string, so its form must stay in
            // step with what Rebind reads.
            const std::string which = id0 + " " + std::to_string(slot + 1);
            GameObject& b = button(
                e, "Bind_" + id0 + "_" + std::to_string(slot + 1), id,
                {470 + 170.0f * static_cast<float>(slot), y}, {150, 52}, "",
                "button secondary small", [ref, which] {
                    if (Setting_Script* t = ref.get()) t->Rebind(which);
                });
            // Captions are added action by action and slot by slot, so the one for action a and
            // slot s is at a * kSlots + s. Swapping the loops would break that order.
            s.bindTxt.push_back(b.ref<Text>());
        }
    }
    // The right column starts again at the top; its heading takes the first row, so the pad
    // buttons begin at 272.
    y = 210;
    label(e, "PadTitle", id, {930, y}, {300, 54}, "Pad buttons", "label heading");
    y += 62;
    for (int a = 0; a < bindings::kPadActions; ++a, y += 62) {
        const bindings::PadInfo& info = bindings::padActions()[static_cast<std::size_t>(a)];
        // The "pad " prefix tells these bindings from the key slots, since both go through Rebind.
        // There is one button per pad action, so padTxt is indexed by the action alone.
        const std::string which = std::string("pad ") + info.id;
        label(e, std::string("Pad_") + info.id + "Label", id, {860, y}, {180, 54}, info.label,
              "label left");
        GameObject& b = button(e, std::string("Pad_") + info.id, id, {1040, y}, {150, 52}, "",
                               "button secondary small", [ref, which] {
                                   if (Setting_Script* t = ref.get()) t->Rebind(which);
                               });
        s.padTxt.push_back(b.ref<Text>());
    }
    GameObject& hint = label(e, "HintTxt", id, {640, 590}, {900, 44}, "", "label");
    s.hintTxt = hint.ref<Text>();
    button(e, "ResetKeysBtn", id, {520, 645}, {260, 60}, "Defaults", "button secondary",
           call(ref, &Setting_Script::ResetBindings), "back");
    button(e, "KeysDoneBtn", id, {780, 645}, {220, 60}, "Done", "button primary",
           call(ref, &Setting_Script::CloseKeys));
}

}  // namespace

// The behaviour sits on the panel object itself. Handlers reach it through `ref`, except Back,
// which goes to the menu.
void buildSettingsPanel(Context& c) {
    Engine& e = c.e;
    GameObject& p = panel(e, "settingPanel", c.canvas, {640, 390}, {1160, 600});
    Setting_Script& s = p.add<Setting_Script>();
    const Ref<Setting_Script> ref = p.ref<Setting_Script>();
    const Obj id = p.id();
    label(e, "Title", id, {640, 135}, {500, 64}, "Settings", "title");

    // Left: sound, steering, volumes, sensitivity.
    GameObject& sound = button(e, "SoundBtn", id, {300, 210}, {300, 60}, "Sound", "button blue",
                               call(ref, &Setting_Script::Sound_ON_OFF), "sound");
    // ON and OFF are two labels at the same spot, and only ON starts active; showing both would
    // draw one over the other. They are children of the button, yet their centres are given on the
    // whole screen, not relative to it. Despite the names soundOnBtn and soundOffBtn, neither is a
    // button.
    GameObject& on =
        label(e, "soundOnBtn", sound.id(), {520, 210}, {120, 56}, "ON", "label heading");
    GameObject& off =
        label(e, "soundOffBtn", sound.id(), {520, 210}, {120, 56}, "OFF", "label heading");
    off.SetActive(false);
    s.soundOnBtn = on.id();
    s.soundOffBtn = off.id();

    GameObject& steer = button(e, "SteeringBtn", id, {300, 285}, {300, 60}, "Steering",
                               "button blue", call(ref, &Setting_Script::ChangeControl), "gear");
    GameObject& btns =
        label(e, "btnsCtrlON", steer.id(), {520, 285}, {140, 56}, "Buttons", "label");
    GameObject& tilt = label(e, "tiltCtrlON", steer.id(), {520, 285}, {140, 56}, "Tilt", "label");
    // The steering pair works the same way as ON and OFF, with Buttons as the one shown at first.
    tilt.SetActive(false);
    s.btnsCtrlON = btns.id();
    s.tiltCtrlON = tilt.id();

    // The numbers are, in order, the fallback, the lowest and highest value, and the step.
    s.masterTxt = stepper(e, ref, id, "Master", {280, 365}, "Master volume", keys::kMasterVolume,
                          100, 0, 100, 10, &Setting_Script::MasterVolume);
    s.musicTxt = stepper(e, ref, id, "Music", {280, 430}, "Music", keys::kMusicVolume, 100, 0,
                         100, 10, &Setting_Script::MusicVolume);
    s.effectsTxt = stepper(e, ref, id, "Effects", {280, 495}, "Effects", keys::kEffectsVolume, 100,
                           0, 100, 10, &Setting_Script::EffectsVolume);
    // Sensitivity is centred on 100 and runs from 50 to 150, so five presses lead from the middle
    // to either end.
    s.sensitivityTxt =
        stepper(e, ref, id, "Sensitivity", {280, 560}, "Steering feel", keys::kSteerSensitivity,
                100, 50, 150, 10, &Setting_Script::SteeringSensitivity);

    // Right: graphics and the key page.
    s.shadowsTxt = toggle(e, ref, id, "Shadows", {820, 210}, "Shadows", &Setting_Script::Shadows);
    s.resolutionTxt = toggle(e, ref, id, "Resolution", {820, 285}, "Resolution",
                             &Setting_Script::ResolutionScale);
    s.fullscreenTxt =
        toggle(e, ref, id, "Fullscreen", {820, 360}, "Fullscreen", &Setting_Script::Fullscreen);
    s.vsyncTxt = toggle(e, ref, id, "Vsync", {820, 435}, "Vsync", &Setting_Script::Vsync);
    s.ghostTxt = toggle(e, ref, id, "Ghost", {820, 510}, "Ghost car", &Setting_Script::Ghost);
    button(e, "KeysBtn", id, {900, 585}, {460, 56}, "Keys and pad...", "button secondary",
           call(ref, &Setting_Script::OpenKeys), "gear");

    button(e, "BackBtn", id, {640, 645}, {220, 60}, "Back", "button danger",
           call(c.ref, &MainMenu::Back_From_settings_and_rate), "back");
    // Built last, so that the page is drawn over the settings. It has the same centre and size as
    // the settings panel and covers it completely, and as its child it disappears along with it.
    buildKeysPage(e, s, ref, id);
    c.menu.settingPanel = id;
}

}  // namespace sw::menuscene
