#include "app/key_driver.h"

#include <cmath>

#include "app/autopilot.h"
#include "platform/input.h"
#include "platform/vehicle.h"

namespace sw {
namespace {
constexpr Key kKeyOf[] = {Key::Up, Key::Down, Key::Left, Key::Right};
// Steering error the driver lets stand before pressing a key: less is a twitch.
constexpr float kSteerSlack = 0.04f;
}  // namespace

void KeyDriver::want(int key, bool down) {
    auto k = static_cast<std::size_t>(key);
    if (down_[k] == down) return;
    if (changedAt_[k] >= 0 && now_ - changedAt_[k] < kMinHold - 1e-9) return;
    down_[k] = down;
    changedAt_[k] = now_;
    ++changes_;
    input::setHeld(kKeyOf[k], down);
}

void KeyDriver::release() {
    for (int k = 0; k < kKeys; ++k) {
        down_[static_cast<std::size_t>(k)] = false;
        input::setHeld(kKeyOf[k], false);
    }
}

void KeyDriver::drive(Autopilot& autopilot, CarController& car, float dt) {
    now_ += dt;
    autopilot.drive(car, dt);
    const float throttle = car.externalThrottle();
    const float steer = car.externalSteer();
    const float brake = car.externalBrake();
    car.clearExternalInput();

    want(kUp, throttle >= 0.5f);
    want(kDown, brake >= 0.2f && throttle < 0.05f);

    // Held until the wheels have come round as far as the autopilot would turn them; let go,
    // they return towards the middle by themselves.
    const float now = car.steerInput;
    const float err = steer - now;
    const bool right = down_[kRight] ? err > 0 : err > kSteerSlack && steer > 0;
    const bool left = down_[kLeft] ? err < 0 : err < -kSteerSlack && steer < 0;
    want(kRight, right && !down_[kLeft]);
    want(kLeft, left && !down_[kRight]);
}

}  // namespace sw
