// Reaching the finish: the finish camera, the timed celebration with the cash reward and the
// unlock of the next level, the result panel and the way on to the next level.
#include <cmath>

#include "menus/main_menu.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/timeline.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "play/gameplay_util.h"
#include "play/ghost_run.h"
#include "progress/keys.h"
#include "progress/records.h"
#include "progress/scene_names.h"

namespace sw {
using play_detail::levelName;

void GamePlay::OnComplete() {
    if (GameObject* m = Music.get())
        if (auto* src = m->get<AudioSource>()) src->setVolume(0.3f);
    victorySound.SetActive(true);
    if (state != game_state::Complete) return;
    HidePanels();
    finishCam.SetActive(true);
    if (GameObject* cam = finishCam.get()) {
        if (GameObject* finish = findWithTag("Finish").get())
            cam->transform.setPosition(finish->transform.position());
        else
            logDebug("no active object tagged Finish; the finish camera stays where it is");
    }
    if (auto* chase = vehicles::activePlayerCamera().get()) chase->gameObject().SetActive(false);
    StartCoroutine(ShowCompletePanel());
}

// Real-time waits throughout: a slow-motion zone or a pause must not stretch the finish.
Routine GamePlay::ShowCompletePanel() {
    co_await WaitRealtime{1};
    CompletedTxt.SetActive(true);
    co_await WaitRealtime{3};
    ShowInterstitial();
    co_await WaitRealtime{3};
    if (auto* c = rccCanvas.get()) c->renderMode = RenderMode::ScreenSpaceCamera;
    StarsEffect.SetActive(true);
    HidePanels();
    completeEffect.SetActive(true);
    completeEvents();

    // The prize and the unlock are one save.
    prefs::Batch batch;
    int cash = random::range(700, 1500);
    if (auto* t = completeCashTxt.get()) t->setText(std::to_string(cash));
    keys::addCash(cash);

    // Only the highest unlocked level unlocks the next one. Completing challenging levels
    // unlocks them only up to index 4; the rest come from videos on the level select.
    if (MainMenu::mode1) {
        int unlocked = keys::unlockedClassic();
        if (unlocked <= 13 && MainMenu::levelNum == unlocked)
            prefs::setInt(keys::kLevels, unlocked + 1);
    } else if (MainMenu::mode2) {
        int unlocked = keys::unlockedChallenging();
        if (unlocked <= 3 && MainMenu::levelNum2 == unlocked)
            prefs::setInt(keys::kLevels2, unlocked + 1);
    }
    storeRecords();
}

// The run's time and stars, kept where they beat the level's records, in the completion's save.
void GamePlay::storeRecords() {
    starsCollected = starsTotal - countStars(true);
    const int ms = runMs();
    const records::Outcome best = records::store(
        {.mode = recordMode(), .levelIndex = playedLevel_, .timeMs = ms, .stars = starsCollected});
    newRecord = best.newBestTime;
    if (auto* t = resultTimeTxt.get()) t->setText("Time " + records::formatTime(ms));
    if (auto* t = resultStarsTxt.get())
        t->setText("Stars " + std::to_string(starsCollected) + " of " + std::to_string(starsTotal));
    if (auto* t = resultBestTxt.get()) t->setText("Best " + records::formatTime(best.bestMs));
    newRecordTxt.SetActive(newRecord);
    if (auto* run = GhostRun::instance.get()) run->keepRun();
}

void GamePlay::completed() {
    if (auto* c = rccCanvas.get()) c->renderMode = RenderMode::ScreenSpaceOverlay;
    StarsEffect.SetActive(false);
    HidePanels();
    completePanel.SetActive(true);
}

// Straight on to the next level only after the first two of a mode; from the third on,
// back to that mode's level select.
void GamePlay::OnNext() {
    BtnClickSound();
    int* index = MainMenu::mode1   ? &MainMenu::levelNum
                 : MainMenu::mode2 ? &MainMenu::levelNum2
                                   : nullptr;
    if (!index) return;
    if (*index > 1) {
        MainMenu::isNext = true;
        scenes::load(kMainMenuScene);
        return;
    }
    ++*index;
    scenes::load(scene);
}

void GamePlay::completeEvents() {
    if (MainMenu::mode1)
        FireBaseEvents(levelName("mode1_complete_level", MainMenu::levelNum));
    else if (MainMenu::mode2)
        FireBaseEvents(levelName("mode2_complete_level", MainMenu::levelNum2));
}

}  // namespace sw
