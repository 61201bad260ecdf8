/*
 * Runs the first screen from the quality choice to the main menu. Start() begins loading at once
 * if the policy was accepted before; otherwise it shows the notice, and Accept() begins the same
 * load. LoadScene() waits and then starts LoadYourAsyncScene(), which sets asyncLoad, the state
 * Update() reads to move the bar.
 */
#include "menus/splash.h"

#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "progress/keys.h"
#include "progress/scene_names.h"

namespace sw {

// Each threshold belongs to the higher level: 3072 gives 2, 3071 gives 1.
int qualityForMemory(int memoryMB) {
    if (memoryMB >= 4096) return 3;
    if (memoryMB >= 3072) return 2;
    if (memoryMB >= 1024) return 1;
    return 0;
}

void splash::Start() {
    if (int q = qualityForMemory(device::memoryMB())) device::setQualityLevel(q);

    if (prefs::getInt(keys::kPolicy) != 0) {
        loadingPanel.SetActive(true);
        StartCoroutine(LoadScene());
    } else {
        // No time-out: the game waits on the notice until the player accepts.
        privacyPanel.SetActive(true);
        loadingPanel.SetActive(false);
    }
}

void splash::Accept() {
    privacyPanel.SetActive(false);
    loadingPanel.SetActive(true);
    // Stored so that the next Start() skips the notice.
    prefs::setInt(keys::kPolicy, 1);
    StartCoroutine(LoadScene());
}

// openURL takes only http and https addresses and never goes through a shell.
void splash::PrivacyPolicy() { device::openURL(privacyPolicyURL); }

Routine splash::LoadScene() {
    co_await WaitRealtime{5.0};
    StartCoroutine(LoadYourAsyncScene());
}

Routine splash::LoadYourAsyncScene() {
    asyncLoad = scenes::loadAsync(kMainMenuScene);
    while (!asyncLoad->isDone) co_await NextFrame{};
}

void splash::Update() {
    // No load exists during the pause, so the bar stays still until asyncLoad is set.
    if (!asyncLoad) return;
    if (Image* bar = loadingImg.get())
        bar->fillAmount =
            stepLoadingFill(bar->fillAmount, asyncLoad->progress, gametime::deltaTime());
}

void splash::describe(Describe<splash>& d) {
    d.field("privacyPanel", &splash::privacyPanel)
        .field("loadingPanel", &splash::loadingPanel)
        .field("loadingImg", &splash::loadingImg)
        .field("privacyPolicyURL", &splash::privacyPolicyURL)
        .handler("Accept", &splash::Accept)
        .handler("PrivacyPolicy", &splash::PrivacyPolicy);
}

}  // namespace sw
