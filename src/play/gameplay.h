// The controller of one level run in the gameplay scene: set-up from the play selection, the
// level's state, the per-frame speed label, mode-2 countdown and continue watch, pause, failure
// with respawns and continue, completion with cash and unlocking.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace sw {

class CarController;

class GamePlay : public Behaviour {
  public:
    enum class game_state : std::int32_t {
        Start = 0,
        Playing = 1,
        Pause = 2,
        Complete = 3,
        Fail = 4
    };
    // The states' names by value: the timeline records them and scripts wait for them.
    static constexpr std::array<std::string_view, 5> kStateNames{"Start", "Playing", "Pause",
                                                                 "Complete", "Fail"};
    // "Unknown" for a value outside the enumeration (a script may set any integer).
    static std::string_view stateName(game_state s);

    game_state state = game_state::Start;
    Obj gamePlayPanel;
    Obj pausePanel;
    Obj completePanel;
    Obj failPanel;
    Obj continuePanel;
    Obj completeEffect;
    Obj CompletedTxt;
    std::vector<Obj> players;
    Ref<CarController> _rcc;
    std::vector<Obj> levels;
    std::vector<Obj> levels_2nd_Mode;
    float time = 0;
    Ref<Text> timerTxt;
    Ref<Text> completeCashTxt;
    bool startTime = false;
    glm::vec3 TempPlayerPosition{0};
    glm::vec3 TempPlayerRotation{0};
    Obj boostEffect;
    Obj finishCam;
    static inline int respamCount = 0;
    Ref<Image> continueImg;
    Obj skipBtn;
    std::vector<Obj> livesImgs;
    Ref<Canvas> rccCanvas;
    Obj StarsEffect;
    std::vector<MaterialRef> skybox;
    Ref<Text> Speed;
    static inline Ref<GamePlay> instance;
    Ref<AudioSource> BtnClickSource;
    Ref<AudioSource> NitroSource;
    Ref<AudioSource> CollisionSource;
    AudioClip BtnClip;
    AudioClip NitroClip;
    AudioClip CollisionClip;
    AudioClip SavePosClip;
    Obj Music;
    Obj victorySound;
    Obj BannerBg;
    Obj RectBG;

    // Gameplay controller
    void Time_Allocator();
    void HidePanels();
    void OnPause();
    void OnResume();
    void OnHome();
    void OnRestart();
    void ChangeControl();
    void FireBaseEvents(std::string str);
    void BtnClickSound();
    void PlayNitroClip();
    void PlayCollisionClip();
    void PlayCheckPointClip();
    void ShowInterstitial();
    Routine ShowRect();
    void Show_Rect();
    void HideRect();

    // Failure, lives and continue
    void UpdatePlayerPosition();
    void ContinueBefore_Fail();
    Routine StopTime();
    void WatchVideo();
    void UpdatePlayerPositionVideo();
    void OnFail();
    void failEvents();

    // Completion and unlocking
    void OnComplete();
    Routine ShowCompletePanel();
    void completed();
    void OnNext();
    void completeEvents();

    void Awake() override;
    void Start() override;
    void Update() override;

    // Every change of `state` goes through here: the car may be driven only while Playing,
    // and the timeline records the change.
    void setState(game_state s);

    static void describe(Describe<GamePlay>& d);

  private:
    Routine LoadYourAsyncScene();
    void respawn();
    void activateLevel(const std::vector<Obj>& roots, int index, const char* what);
    void activateCar();
    void syncControl(CarController* car);
    void showSpeed(const CarController* car);
    void showTime();

    float minutes = 0;
    float seconds = 0;
    std::string scene;  // the scene active at level start, reloaded by name
    bool once = false;
    std::shared_ptr<AsyncOperation> homeLoad_;
};

}  // namespace sw
