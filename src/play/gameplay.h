// The controller of one level run in the gameplay scene: set-up from the play selection, the
// level's state, the per-frame speed label, mode-2 countdown and continue watch, pause, failure
// with respawns and continue, completion with cash and unlocking.
#pragma once

#include <array>
#include <functional>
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
#include "play/course_progress.h"
#include "play/hud_layout.h"
#include "play/set_pieces.h"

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

    // The run as the driving screen and the result panels show it. The time counts fixed
    // steps while Playing: it runs on the level's clock (a pause adds nothing, slow motion
    // counts at its own pace) and a replay of the run measures the same.
    int runSteps = 0;
    double playingSince = -1;  // game time play began at (-1 before)
    int starsTotal = 0;        // on the level when it started
    int starsCollected = 0;    // counted at the finish
    bool newRecord = false;    // the finish beat the stored best time (or was the first)
    float courseProgress = 0;  // 0..1 along the course, where the car is now
    float bestProgress = 0;    // the furthest the car got
    Ref<Text> levelTxt;        // "3. Hairpin Hill"
    Ref<Text> runTimeTxt;      // elapsed time, classic levels
    Ref<Image> progressBar;    // fillAmount = courseProgress
    Ref<Text> resultTimeTxt, resultStarsTxt, resultBestTxt, failProgressTxt;
    Obj newRecordTxt;
    // The driving screen's readouts in groups kept clear of the banner: the countdown, the
    // lives with the level's name and progress, the elapsed time with the pause button, speed.
    std::vector<Obj> hudGroups;
    std::vector<hud::Box> hudTaken_;  // placeHud's scratch, kept so a frame allocates nothing
    // How the scene tells the controller a level's name and its course (the racing line);
    // set by the scene's builder. Without it the level shows no name and no progress.
    struct LevelFacts {
        std::string name;
        std::vector<glm::vec3> course;
    };
    std::function<LevelFacts(Obj levelRoot)> levelFacts;
    // Builds a level root the scene left empty, before the set-up activates it: the scene
    // builds only the level selected when it loads. Without it roots are taken as they are.
    std::function<void(Obj levelRoot)> fillLevel;
    // Flip recovery: seconds the car has lain on its roof or side, nearly still, while playing,
    // and how often this run it was set back on its wheels.
    float flipSeconds = 0;
    int flipRecoveries = 0;

    int runMs() const;  // the run's time so far, in whole milliseconds
    // The run's time as its frames show it: game seconds since play began, in whole ms. An
    // event in a physics step shows in the frame that ran the step, up to a step from the
    // level clock; the ghost's checkpoints and finish are kept on this clock, so its replay
    // reports them at the frames the run showed them.
    int shownMs() const;
    // The level played, as the records key it: its mode, and the selection's index clamped
    // to the levels the scene has.
    std::string_view recordMode() const;
    int playedLevel() const { return playedLevel_; }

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
    void FixedUpdate() override;

    // The set pieces gone off since the last checkpoint taken; a respawn rearms them.
    SetPieceLog setPieces;

    // Every change of `state` goes through here: the car may be driven only while Playing,
    // and the timeline records the change.
    void setState(game_state s);

    static void describe(Describe<GamePlay>& d);

  private:
    Routine LoadYourAsyncScene();
    void respawn();
    void recoverFlip();
    void activateLevel(const std::vector<Obj>& roots, int index, const char* what);
    void activateCar();
    void syncControl(CarController* car);
    void pauseKeys();
    void showSpeed(const CarController* car);
    void showTime();
    // The driving screen's level name, progress and elapsed time.
    void startHud();
    void showHud(const CarController* car);
    void placeHud();  // the countdown and the other top readouts clear of the banner
    int countStars(bool stillOnCourse) const;
    void storeRecords();

    float minutes = 0;
    float seconds = 0;
    std::string scene;  // the scene active at level start, reloaded by name
    bool once = false;
    std::shared_ptr<AsyncOperation> homeLoad_;
    Obj activeLevel_;
    int playedLevel_ = 0;
    CourseLine course_;
};

}  // namespace sw
