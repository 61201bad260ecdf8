// Stretches of the course that shape the chase camera's view: zones that ease its distance,
// height and angle while the car is inside, a volume that sends it to a fixed spot, and an
// object that keeps facing a target.
#pragma once

#include <cstdint>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/vehicle.h"
#include "play/set_pieces.h"

namespace sw {

class ChangeCameraAngle : public Behaviour {
  public:
    float Distance = 0;  // added to the chase distance inside
    float Rotation = 0;  // degrees: pitch when isTopAngle, side angle otherwise
    float Height = 0;    // added to the chase height inside

  private:
    bool isTrigger = false;
    bool reverse = false;

  public:
    bool isTopAngle = false;
    bool isTargetNull = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void describe(Describe<ChangeCameraAngle>& d);

  private:
    bool record();

    float tempDis = 0;
    float tempHeight = 0;
    float originalDis = 0;
    float originalHeight = 0;
    float originalAngle = 0;
    float originalSide_ = 0;  // the side angle at start, where the easing back returns it
    bool recorded_ = false;
};

// Once the car has been in, the camera is drawn to the "CamPos" spot for the rest of the scene,
// or until the car respawns at a checkpoint before the volume.
class CameraTrigger : public Behaviour, public SetPiece {
  public:
    Ref<ChaseCamera> rccCam;  // none: the active player camera
    Obj rccCamera;            // kept for the layouts; the camera moved is rccCam's object

    void OnTriggerEnter(Collider& other) override;
    void Update() override;
    void rearm() override { changePos = false; }

    static void describe(Describe<CameraTrigger>& d);

  private:
    bool changePos = false;
};

class LookAtObj : public Behaviour {
  public:
    Obj target;  // a transform; found by tag whenever it is missing
    std::string tag;

    void Update() override;

    static void describe(Describe<LookAtObj>& d);

  private:
    // Both sides as the last turn found them: while neither has moved, it would come out the
    // same. The looker is part of it so that a copy on another object turns afresh.
    struct Seen {
        std::uint64_t targetVersion = 0, lookerVersion = 0;  // first: the likeliest to differ
        Obj target, looker;
        bool operator==(const Seen&) const = default;
    };
    Seen seen_;
};

}  // namespace sw
