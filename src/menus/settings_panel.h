// The settings panel: sound on or off and the steering scheme (screen buttons or tilt), as
// ever; the volumes, the graphics choices, steering sensitivity, and a page of key and pad
// bindings. Everything is kept in the preference store; the scheme and sensitivity take effect
// at the next level start, the rest at once.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace sw {

class Setting_Script : public Behaviour {
  public:
    Obj soundOnBtn;
    Obj soundOffBtn;
    Obj btnsCtrlON;
    Obj tiltCtrlON;

    // Values shown beside their controls.
    Ref<Text> masterTxt, musicTxt, effectsTxt, sensitivityTxt;
    Ref<Text> shadowsTxt, resolutionTxt, fullscreenTxt, vsyncTxt;
    Ref<Text> ghostTxt;  // the level's ghost raced: on / off
    Obj keysPanel;
    std::vector<Ref<Text>> bindTxt;  // action by action, two slots each
    std::vector<Ref<Text>> padTxt;   // pad action by pad action
    Ref<Text> hintTxt;
    // What the next key or pad button press binds: "throttle 1", "pad back"; empty when none.
    std::string listening;

    void Sound_ON_OFF();
    void ChangeControl();

    // Percentages, clamped to their ranges.
    void MasterVolume(int percent);
    void MusicVolume(int percent);
    void EffectsVolume(int percent);
    void SteeringSensitivity(int percent);
    void Shadows();          // on / off
    void ResolutionScale();  // 100 -> 75 -> 50 -> 100 %
    void Fullscreen();
    void Vsync();
    void Ghost();  // on / off, from the next level start

    void OpenKeys();
    void CloseKeys();
    // Waits for the next key (or pad button) for a slot: "throttle 1", "left 2", "pad pause".
    void Rebind(std::string slot);
    // Binds directly: "throttle 1 J", "pad handbrake y".
    void Bind(std::string slotAndName);
    void ResetBindings();

    void OnEnable() override;
    void Update() override;

    static void describe(Describe<Setting_Script>& d);

  private:
    void refresh();
    bool assign(const std::string& slot, const std::string& name);
};

// The stored volumes into the audio layer, and the stored sensitivity into the car's settings.
void applyStoredVolumes();
void applyStoredSteering();

}  // namespace sw
