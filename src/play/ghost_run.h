// The run against the clock: records the player's car at every physics step while the level is
// played, races the level's ghost (the best run kept so far) and shows the gap at each
// checkpoint, and at the finish keeps the run as the last replay, as the new ghost when it beat
// the old one, and its medal. Files go to the data folder; without one nothing is written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "play/ghost_file.h"
#include "play/level_targets.h"

namespace sw {

class CarController;

class GhostRun : public Behaviour {
  public:
    static inline Ref<GhostRun> instance;

    Obj ghostCar;       // drawn at the ghost's pose; it has no collider and no body
    Ref<Text> gapLabel;  // "+1.2 s" for a while after each checkpoint
    // On the result panel: "Gold medal", "Next: author 46.04".
    Ref<Image> medalIcon;  // tinted with the medal's colour, hidden without one
    Ref<Text> medalTxt;
    Ref<Text> nextTargetTxt;

    // Read by scripts and the completion panel.
    bool ghostLoaded = false;  // a ghost of this level and content is being raced
    int ghostMs = 0;           // its finish time
    // The ghost's times and the gaps are on the run's frame clock (GamePlay::shownMs).
    int gapMs = 0;             // behind (+) or ahead (-) of the ghost at the last checkpoint
    std::string gapText;       // gapMs as the player reads it, empty before the first one
    int checkpoints = 0;       // taken since the start of play
    int runMs = 0;             // the run's time so far; at the finish, its finish time
    int medal = 0;             // won by this run (Medal), set at the finish
    int nextTargetMs = 0;      // the next medal's time after this run, 0 when none is left
    bool newGhost = false;     // this run became the ghost

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // From the checkpoints and the finish, while the level is played.
    void checkpointTaken();
    void finishCrossed();
    // With the completion's save, so that the ghost and the best time are kept together: the
    // medal the finish earned where it beats the stored one (shown on the result panel), and
    // the run as the level's ghost where it is faster.
    void keepRun();
    // The completion panel's "save replay": the run under a free name in replays/.
    void OnSaveReplay();
    // The completion panel's "watch replay": the run just finished in the replay viewer.
    void OnWatchReplay();

    const ghost::Recording& recording() const { return run_; }
    const MedalTimes& medals() const { return medals_; }
    // "classic_1", "challenging_3": the files' names for the level being played.
    const std::string& levelId() const { return run_.level; }

    static std::string gapString(int ms);  // "+1.2 s", "-0.4 s"
    // The car's pose as recorded: its body and each wheel's turn and steer.
    static ghost::Pose poseOf(const CarController& car);
    static void describe(Describe<GhostRun>& d);

  private:
    void loadGhost();
    void placeGhost();
    int elapsedMs() const;
    bool save(const std::string& relative, const std::string& bytes);

    ghost::Recording run_;
    ghost::Recording ghost_;
    MedalTimes medals_;
    std::string mode_;  // "classic" or "challenging"
    int index_ = 0;
    bool racing_ = false;  // a ghost is loaded and the player wants to race it
    bool finished_ = false;
    bool overflowed_ = false;
    double playedMs_ = 0;  // scaled time in play, for the ghost's smooth pose between steps
    float gapShownFor_ = 0;
};

}  // namespace sw
