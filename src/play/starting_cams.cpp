/*
 * Plays the level's opening as a chain of coroutines: Start shows the first camera, and each step
 * waits, cuts to the next view and launches the step after it. The last step and Skip both end in
 * handOver, which brings back the chase camera and sets the game to Playing. Sound is checked at
 * each use, so the chain runs the same with it off.
 */
#include "play/starting_cams.h"

#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "progress/keys.h"

namespace sw {

namespace {
void setChaseCameraShown(bool shown) {
    if (auto* cam = vehicles::activePlayerCamera().get()) cam->gameObject().SetActive(shown);
}
}  // namespace

void StartingCams::Start() {
    GamePlay* gp = GamePlay::instance.get();
    // With no GamePlay, or one already past its Start state, the chase camera and the panels are
    // left as they are.
    if (!gp || gp->state != GamePlay::game_state::Start) return;
    setChaseCameraShown(false);
    cam1.SetActive(true);
    StartCoroutine(ActiveCam2());
    gp->HidePanels();
    voice(three);
    FadeOutPlz();
}

void StartingCams::FadeOutPlz() {
    // Hidden first because the effect plays on being shown: if it is still visible from the last
    // cut, showing it again would change nothing.
    FadeOut.SetActive(false);
    FadeOut.SetActive(true);
}

void StartingCams::voice(const AudioClip& clip) {
    if (keys::soundOn())
        if (auto* s = Src.get()) s->PlayOneShot(clip);
}

// "go" and the music, both only with sound on.
void StartingCams::startDriving() {
    if (!keys::soundOn()) return;
    if (auto* s = Src.get()) s->PlayOneShot(go);
    if (GamePlay* gp = GamePlay::instance.get()) gp->Music.SetActive(true);
}

Routine StartingCams::ActiveCam2() {
    co_await WaitRealtime{time1};
    FadeOutPlz();
    cam1.SetActive(false);
    cam2.SetActive(true);
    voice(two);
    // The next wait starts only after this cut, so the shot times add up: the third camera appears
    // time1 + time2 after Start.
    StartCoroutine(ActiveCam3());
}

Routine StartingCams::ActiveCam3() {
    co_await WaitRealtime{time2};
    FadeOutPlz();
    cam2.SetActive(false);
    cam3.SetActive(true);
    voice(one);
    StartCoroutine(ActiveRccCam());
}

Routine StartingCams::ActiveRccCam() {
    co_await WaitRealtime{time3};
    startDriving();
    FadeOutPlz();
    cam3.SetActive(false);
    handOver();
}

// The intro cameras are children of this object, so hiding it takes them off too.
void StartingCams::Skip() {
    FadeOutPlz();
    startDriving();
    // Ends the pending step, which could otherwise go on to start the music and hand over a second
    // time.
    StopAllCoroutines();
    gameObject().SetActive(false);
    handOver();
}

void StartingCams::handOver() {
    // Done before the GamePlay check, so the player's view comes back even when there is no
    // GamePlay to update.
    setChaseCameraShown(true);
    GamePlay* gp = GamePlay::instance.get();
    if (!gp) return;
    gp->setState(GamePlay::game_state::Playing);
    gp->gamePlayPanel.SetActive(true);
    gp->skipBtn.SetActive(false);
    gp->startTime = true;
}

void StartingCams::describe(Describe<StartingCams>& d) {
    d.field("cam1", &StartingCams::cam1)
        .field("cam2", &StartingCams::cam2)
        .field("cam3", &StartingCams::cam3)
        .field("time1", &StartingCams::time1)
        .field("time2", &StartingCams::time2)
        .field("time3", &StartingCams::time3)
        .field("FadeOut", &StartingCams::FadeOut)
        .field("Src", &StartingCams::Src)
        .field("three", &StartingCams::three)
        .field("two", &StartingCams::two)
        .field("one", &StartingCams::one)
        .field("go", &StartingCams::go)
        .handler("FadeOutPlz", &StartingCams::FadeOutPlz)
        .handler("Skip", &StartingCams::Skip);
}

}  // namespace sw
