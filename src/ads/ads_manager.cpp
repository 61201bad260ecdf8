// The ad manager's life (creation, start) and the banner and interstitial units.
#include "ads/ads_manager.h"

#include <exception>

#include "menus/main_menu.h"
#include "platform/scene.h"
#include "platform/timeline.h"
#include "play/gameplay.h"
#include "progress/scene_names.h"

namespace sw {

namespace {

// Awake copies these over the configured ids when IsShowTestAds is set. There are three for five
// units: the standard and rectangle banners share the first, the two interstitials share the
// second.
constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";

// The size handed to AdSize::Custom for the rectangle banner; the standard banner uses the
// ready-made AdSize::Banner instead.
constexpr int kRectWidth = 240;
constexpr int kRectHeight = 200;

// Every load goes out alike: nothing is added to the request.
AdRequest freshRequest() { return AdRequest::Builder().Build(); }

// Written whatever ShowDebugLogs says: the only trace of a network that never came up.
void logAdapterStates(const AdapterStatusMap& states) {
    for (const auto& [name, state] : states) {
        // Only NotReady is singled out; any other state is logged as initialized.
        if (state == AdapterState::NotReady)
            logDebug("Adapter: " + name + " not ready.");
        else
            logDebug("Adapter: " + name + " is initialized.");
    }
}

}  // namespace

// The gate for routine event lines, silent unless ShowDebugLogs is set. Messages that must always
// appear, such as the adapter states and an out-of-range banner position, call logDebug directly.
void AdsManager::debugLog(const std::string& line) const {
    if (ShowDebugLogs) logDebug(line);
}

// ------------------------------------------------------------------ creation and start

void AdsManager::Awake() {
    // The first manager to wake claims the slot. Destroy does not leave the function, so a
    // duplicate still runs the rest of Awake, and Start has to check the slot again.
    if (!Instance)
        Instance = Ref<AdsManager>{obj(), this};
    else if (Instance.get() != this)
        Destroy(obj());  // end of frame; the first manager keeps the slot

    gameObject().dontDestroyOnLoad();
    // The callback outlives a manager that destroys itself, so it must not reach back into it.
    ads::sdk().Initialize(logAdapterStates);
    // This has to happen before Start, because the requests made there read these id fields when
    // they create their units.
    if (IsShowTestAds) {
        BannerAdID = kTestBannerId;
        RectBannerAdID = kTestBannerId;
        InterstitialMediationID = kTestInterstitialId;
        InterstitialLoadingID = kTestInterstitialId;
        RewardedVideoAdID = kTestRewardedId;
    }
    analytics::game().initialize();
}

void AdsManager::Start() {
    // A duplicate going away at the end of this frame must not open units of its own.
    if (Instance.get() != this) return;

    // A std::exception thrown by this step ends here, so the ad units below are still created and
    // requested. The text of the exception shows only with ShowDebugLogs on.
    try {
        FireBaseInitilization();
    } catch (const std::exception& e) {
        debugLog(std::string("Exception Generated") + e.what());
    }
    createRewardedVideo();
    // The units are requested ahead of need, so that loading can be under way before the first
    // show call. Both banners are hidden as part of their request and stay dark until shown.
    RequestBannerAd();
    RequestInterstitialMediation();
    RequestInterstitialLoading();
    RequestRewardedVideoAd();
    RequestRectBannerAd();
}

// ------------------------------------------------------------------ standard banner

void AdsManager::createBannerView(AdPosition position) {
    // At most one standard banner exists at a time: the old view is destroyed explicitly before
    // its pointer is dropped and the replacement is made.
    if (myBannerView) {
        myBannerView->Destroy();
        myBannerView.reset();
    }
    myBannerView = ads::sdk().CreateBannerView(BannerAdID, AdSize::Banner(), position);
    // The handlers are attached before LoadAd, so an event raised as early as during that call
    // still reaches them. They capture the bare this pointer, so the manager has to be alive
    // whenever the view raises one.
    myBannerView->OnAdLoaded += [this] { HandleOnAdLoaded(); };
    myBannerView->OnAdFailedToLoad += [this](const std::string& m) { HandleOnAdFailedToLoad(m); };
    myBannerView->OnAdOpening += [this] { HandleOnAdOpened(); };
    myBannerView->OnAdClosed += [this] { HandleOnAdClosed(); };
    myBannerView->LoadAd(freshRequest());
}

void AdsManager::RequestBannerAd() {
    createBannerView(BannerAdPosition);
    myBannerView->Hide();  // until the next ShowBannerAd
}

// With no view yet, this call only requests one, which starts hidden; a later call makes it
// visible.
void AdsManager::ShowBannerAd() {
    if (myBannerView)
        myBannerView->Show();
    else
        RequestBannerAd();
}

void AdsManager::HideBannerAd() {
    if (myBannerView) myBannerView->Hide();
}

// Acts on the same single view as HideBannerAd, wherever that banner currently sits.
void AdsManager::HideBannerAdBottom() {
    if (myBannerView) myBannerView->Hide();
}

// Left visible: the new banner appears at `position` as soon as it has loaded.
void AdsManager::RequestBannerReposition(AdPosition position) { createBannerView(position); }

// Moving the banner means replacing it: every call destroys the current view and loads a new ad,
// even when the position is unchanged.
void AdsManager::ShowBannerReposition(AdPosition position) { RequestBannerReposition(position); }

// Takes the position as a plain number and clamps it to 0..Center before the cast, so -3 becomes 0
// and Center + 1 becomes Center. The range check relies on Center being the highest value of
// AdPosition.
void AdsManager::ShowBannerRepositionAt(int position) {
    constexpr int kLast = static_cast<int>(AdPosition::Center);
    if (position < 0 || position > kLast) {
        const int nearest = position < 0 ? 0 : kLast;
        logDebug("banner position " + std::to_string(position) + " out of range, using " +
                 std::to_string(nearest));
        position = nearest;
    }
    ShowBannerReposition(static_cast<AdPosition>(position));
}

void AdsManager::HandleOnAdLoaded() { debugLog("HandleAdLoaded event received"); }
// With no ad to fill it, the panel behind the banner is switched off in the scene now showing. The
// message itself is dropped.
void AdsManager::HandleOnAdFailedToLoad(const std::string& /*message*/) {
    hideBannerBackdrop(false);
}
void AdsManager::HandleOnAdOpened() { debugLog("HandleAdOpened event received"); }
void AdsManager::HandleOnAdClosed() { debugLog("HandleAdClosed event received"); }

// Slots of a replaced scene read as missing, so only the controller of the scene that is
// showing is touched.
void AdsManager::hideBannerBackdrop(bool rect) const {
    // The active scene's name picks the controller, and rect picks RectBG over BannerBg. In any
    // other scene, or when the controller's slot is empty, nothing happens.
    const std::string scene = scenes::activeName();
    if (scene == kGameplayScene) {
        if (GamePlay* g = GamePlay::instance.get()) (rect ? g->RectBG : g->BannerBg).SetActive(false);
    } else if (scene == kMainMenuScene) {
        if (MainMenu* m = MainMenu::instance.get()) (rect ? m->RectBG : m->BannerBg).SetActive(false);
    }
}

// ------------------------------------------------------------------ rectangle banner

void AdsManager::RequestRectBannerAd() {
    const AdSize size = AdSize::Custom(kRectWidth, kRectHeight);
    myRectBannerView = ads::sdk().CreateBannerView(RectBannerAdID, size, AdPosition::BottomLeft);
    myRectBannerView->OnAdLoaded += [this] { HandleOnRectBannerAdLoaded(); };
    myRectBannerView->OnAdFailedToLoad += [this](const std::string& m) {
        HandleOnRectBannerAdFailedToLoad(m);
    };
    myRectBannerView->OnAdOpening += [this] { HandleOnRectBannerAdOpened(); };
    myRectBannerView->OnAdClosed += [this] { HandleOnRectBannerAdClosed(); };
    myRectBannerView->LoadAd(freshRequest());
    // Hidden straight after the load is requested; ShowRectBannerAd brings it up later.
    myRectBannerView->Hide();
}

// Never requested again: after a failed load the unit stays dark for the run.
void AdsManager::ShowRectBannerAd() {
    // A call made before the load has finished is dropped, not remembered, so the caller has to
    // ask again.
    if (isRectBannerAdLoaded && myRectBannerView) myRectBannerView->Show();
}

void AdsManager::HideRectBannerAd() {
    if (myRectBannerView) myRectBannerView->Hide();
}

void AdsManager::HandleOnRectBannerAdLoaded() {
    // ShowRectBannerAd depends on this flag, which only the loaded and failed handlers here
    // change.
    isRectBannerAdLoaded = true;
    debugLog("HandleAdLoaded event received");
}
void AdsManager::HandleOnRectBannerAdFailedToLoad(const std::string& /*message*/) {
    isRectBannerAdLoaded = false;
    hideBannerBackdrop(true);
}
void AdsManager::HandleOnRectBannerAdOpened() { debugLog("HandleAdOpened event received"); }
void AdsManager::HandleOnRectBannerAdClosed() { debugLog("HandleAdClosed event received"); }

// ------------------------------------------------------------------ interstitials

// The previous object is simply let go; the SDK then drops whatever it still had for it.
void AdsManager::RequestInterstitialMediation() {
    // Each request makes a new ad object, so the handlers have to be attached again every time,
    // and before LoadAd so that no event is missed.
    myInterstitialMediationAd = ads::sdk().CreateInterstitialAd(InterstitialMediationID);
    InterstitialAd& ad = *myInterstitialMediationAd;
    ad.OnAdLoaded += [this] { HandleOnInterstatialMediationAdLoaded(); };
    ad.OnAdFailedToLoad += [this](const std::string& m) {
        HandleOnInterstatialMediationAdFailedToLoad(m);
    };
    ad.OnAdOpening += [this] { HandleOnInterstatialMediationAdOpened(); };
    ad.OnAdClosed += [this] { HandleOnInterstatialMediationAdClosed(); };
    ad.LoadAd(freshRequest());
    debugLog("Requested Interstitial Mediation");
}

// The same steps as RequestInterstitialMediation for a second, independent unit with its own id,
// object and handlers.
void AdsManager::RequestInterstitialLoading() {
    myInterstitialLoadingAd = ads::sdk().CreateInterstitialAd(InterstitialLoadingID);
    InterstitialAd& ad = *myInterstitialLoadingAd;
    ad.OnAdLoaded += [this] { HandleOnInterstatialLoadingAdLoaded(); };
    ad.OnAdFailedToLoad += [this](const std::string& m) {
        HandleOnInterstatialLoadingAdFailedToLoad(m);
    };
    ad.OnAdOpening += [this] { HandleOnInterstatialLoadingAdOpened(); };
    ad.OnAdClosed += [this] { HandleOnInterstatialLoadingAdClosed(); };
    ad.LoadAd(freshRequest());
    debugLog("Requested Interstitial Loading");
}

void AdsManager::ShowInterstitialMediation() {
    AdLoadingCanvas.SetActive(true);
    StartCoroutine(InterDelay2());
}

// Shares the one AdLoadingCanvas with ShowInterstitialMediation, but its coroutine, InterDelay,
// shows the other unit.
void AdsManager::ShowInterstitialLoading() {
    AdLoadingCanvas.SetActive(true);
    StartCoroutine(InterDelay());
}

// Real-time waits: a paused level (time scale 0) still gets its ad.
Routine AdsManager::InterDelay2() {
    co_await WaitRealtime{1.0};
    // If the ad is missing or still not loaded after the wait, nothing is shown this time; a fresh
    // request goes out for a later call to use.
    if (myInterstitialMediationAd && myInterstitialMediationAd->IsLoaded())
        myInterstitialMediationAd->Show();
    else
        RequestInterstitialMediation();
    co_await WaitRealtime{0.2};
    // The cover comes down on both paths, whether an ad was shown or only requested.
    AdLoadingCanvas.SetActive(false);
}

Routine AdsManager::InterDelay() {
    // Follows the same timing as InterDelay2, so a change to the waits in one probably belongs in
    // the other.
    co_await WaitRealtime{1.0};
    if (myInterstitialLoadingAd && myInterstitialLoadingAd->IsLoaded())
        myInterstitialLoadingAd->Show();
    else
        RequestInterstitialLoading();
    co_await WaitRealtime{0.2};
    AdLoadingCanvas.SetActive(false);
}

void AdsManager::HandleOnInterstatialMediationAdLoaded() {
    debugLog("HandleAdLoaded event received");
}
// A failed load is not retried here. The next attempt comes from InterDelay2, when a show call
// finds the ad not loaded.
void AdsManager::HandleOnInterstatialMediationAdFailedToLoad(const std::string& /*message*/) {}
void AdsManager::HandleOnInterstatialMediationAdOpened() {
    debugLog("HandleAdOpened event received");
}
void AdsManager::HandleOnInterstatialMediationAdClosed() {
    // An interstitial object serves for one showing, so closing it starts loading the next.
    RequestInterstitialMediation();
    debugLog("HandleAdClosed event received");
}

void AdsManager::HandleOnInterstatialLoadingAdLoaded() { debugLog("HandleAdLoaded event received"); }
// As with the mediation unit, the retry waits for the next show call, here through InterDelay.
void AdsManager::HandleOnInterstatialLoadingAdFailedToLoad(const std::string& /*message*/) {}
void AdsManager::HandleOnInterstatialLoadingAdOpened() { debugLog("HandleAdOpened event received"); }
void AdsManager::HandleOnInterstatialLoadingAdClosed() {
    // Refills only this unit; the mediation interstitial is left as it is.
    RequestInterstitialLoading();
    debugLog("HandleAdClosed event received");
}

}  // namespace sw
