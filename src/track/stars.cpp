#include "track/stars.h"

#include "menus/main_menu.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "progress/keys.h"
#include "track/track_util.h"

namespace sw {
using track_detail::isPlayer;

void StarTrigger::OnTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    GameObject& star = gameObject();
    if (auto* r = star.get<MeshRenderer>()) r->setEnabled(false);
    // A second collider of the car must not pick the same star again.
    if (auto* box = star.get<BoxCollider>()) box->setEnabled(false);
    star.child(0).SetActive(true);
    StartCoroutine(Destroy());
}

Routine StarTrigger::Destroy() {
    co_await WaitRealtime{1};
    sw::Destroy(gameObject().id());
}

void StarTrigger::describe(Describe<StarTrigger>& /*d*/) {}

void StarCalculator::Start() { instance = gameObject().ref<StarCalculator>(); }

// Always the classic index and prefix, whatever mode is being played.
void StarCalculator::UpdateStars() {
    prefs::setInt(keys::starKey(MainMenu::levelNum), random::range(1, 3));
}

void StarCalculator::describe(Describe<StarCalculator>& d) {
    d.handler("UpdateStars", &StarCalculator::UpdateStars)
        .slot("instance", &StarCalculator::instance);
}

}  // namespace sw
