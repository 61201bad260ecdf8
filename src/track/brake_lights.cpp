#include "track/brake_lights.h"

#include "platform/vehicle.h"

namespace sw {

namespace {
constexpr double kCheckEvery = 0.15;  // scaled seconds
constexpr float kBraking = 0.1f;
}  // namespace

// Started once; the routine keeps itself going until the object is switched off.
void Lights_Handler::Start() { StartCoroutine(CheckBrake()); }

Routine Lights_Handler::CheckBrake() {
    for (;;) {
        co_await WaitScaled{kCheckEvery};
        if (auto* car = vehicles::activePlayerVehicle().get()) {
            const bool on = car->brakeInput > kBraking;
            for (Obj light : brakeLights) light.SetActive(on);
        }
    }
}

void Lights_Handler::describe(Describe<Lights_Handler>& d) {
    d.field("brakeLights", &Lights_Handler::brakeLights);
}

}  // namespace sw
