/*
 * Handles coin pickups and a zone that rescales the player's car. Trigger publishes itself in
 * Start, and ScaleHandler reads Is_Scale through that shared reference on each contact. In the
 * zone, entry restarts the particles, each stay call eases the scale, and exit sets a fixed scale
 * and disables the box until Delay enables it again.
 */
#include "track/coins_and_shrink.h"

#include <algorithm>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/vehicle.h"
#include "track/track_util.h"

namespace sw {
using track_detail::isPlayer;

namespace {
constexpr float kShrinkRate = 5;  // per second
constexpr glm::vec3 kShrunk{0.5f};
constexpr glm::vec3 kLeftAt{0.8f};
}  // namespace

void Trigger::Start() {
    instance = gameObject().ref<Trigger>();
    if (!gameObject().get<AudioSource>()) gameObject().add<AudioSource>();
    own_ = gameObject().ref<AudioSource>();
}

// The pickup sound ignores the sound setting on purpose: it plays with sound off too.
void Trigger::OnTriggerEnter(Collider& other) {
    GameObject& coin = other.gameObject();
    if (!coin.compareTag("coin")) return;
    if (particles) Instantiate(particles, coin.transform.position(), glm::quat(1, 0, 0, 0));
    // The coin goes last because the particles are placed at its position.
    Destroy(coin.id());
    AudioSource* s = source.get();
    if (!s) return;
    // The fallback takes over the volume of a source that exists but isn't live; with no source at
    // all, the pickup has already returned silently.
    if (AudioSource* own = own_.get(); own && !s->isLive()) {
        own->volume = s->volume;
        s = own;
    }
    s->PlayOneShot(clip);
}

void Trigger::describe(Describe<Trigger>& d) {
    d.field("particles", &Trigger::particles)
        .field("Is_Scale", &Trigger::Is_Scale)
        .field("source", &Trigger::source)
        .field("clip", &Trigger::clip)
        .slot("instance", &Trigger::instance);
}

// Checked anew on each event: if Is_Scale is cleared while the car is inside, shrinking stops and
// the exit leaves the scale alone.
bool ScaleHandler::acts(const Collider& other) const {
    const Trigger* t = Trigger::instance.get();
    return isPlayer(other) && t && t->Is_Scale;
}

void ScaleHandler::restartParticles() {
    particles.SetActive(false);
    particles.SetActive(true);
}

void ScaleHandler::OnTriggerEnter(Collider& other) {
    if (acts(other)) restartParticles();
}

void ScaleHandler::OnTriggerStay(Collider& other) {
    if (!acts(other)) return;
    CarController* car = vehicles::activePlayerVehicle().get();
    if (!car) return;
    Transform& t = car->transform();
    const glm::vec3 s = t.localScale();
    // Covers a share of the remaining gap: with a 0.02 s step the share is 0.1, so 1 becomes 0.95,
    // then 0.905. The cap at 1 keeps a long step from overshooting kShrunk.
    t.setLocalScale(s + (kShrunk - s) * std::min(1.0f, kShrinkRate * gametime::fixedDeltaTime()));
}

// The car keeps 0.8 after the zone, not the size it came in with; nothing restores it.
void ScaleHandler::OnTriggerExit(Collider& other) {
    if (!acts(other)) return;
    restartParticles();
    if (auto* car = vehicles::activePlayerVehicle().get()) car->transform().setLocalScale(kLeftAt);
    if (auto* box = gameObject().get<BoxCollider>()) box->setEnabled(false);
    StartCoroutine(Delay());
}

Routine ScaleHandler::Delay() {
    // Real time, so slow motion doesn't lengthen the wait.
    co_await WaitRealtime{1};
    if (auto* box = gameObject().get<BoxCollider>()) box->setEnabled(true);
}

void ScaleHandler::describe(Describe<ScaleHandler>& d) {
    d.field("particles", &ScaleHandler::particles);
}

}  // namespace sw
