// The autopilot with a keyboard's hands: each frame it asks the autopilot what it would do and
// presses or lets go of the throttle, brake, left and right keys to get there, each key changing
// at most once per 100 ms, through the same held keys a player's keyboard sets. It shows that a
// course can be driven with on/off keys, not just with the autopilot's exact inputs.
#pragma once

#include <array>

namespace sw {

class Autopilot;
class CarController;

class KeyDriver {
  public:
    static constexpr double kMinHold = 0.1;  // seconds between two changes of one key

    void drive(Autopilot& autopilot, CarController& car, float dt);
    void release();
    // Key changes made so far (presses and releases).
    int changes() const { return changes_; }

  private:
    enum { kUp, kDown, kLeft, kRight, kKeys };
    void want(int key, bool down);

    std::array<bool, kKeys> down_{};
    std::array<double, kKeys> changedAt_{-1, -1, -1, -1};
    double now_ = 0;
    int changes_ = 0;
};

}  // namespace sw
