// The one persistent ad manager: five ad units, their placements, the rewarded video with the
// routing of its reward, and the analytics events. Lives for the whole run from the splash scene.
#pragma once

#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

// SDK callbacks land in the private handlers, which for the rewarded video keep the two flags that
// showing and closing rely on. A show request plays the video if one is loaded and otherwise
// starts a load. When a reward is earned, the handler marks the video completed, and the active
// scene then picks the menu or the level route. Closing requests the next load and reports a skip
// if no reward came first.
class AdsManager : public Behaviour {
public:
    static inline Ref<AdsManager> Instance;
    AdPosition BannerAdPosition = AdPosition::Top;
    std::string BannerAdID;
    std::string InterstitialMediationID;
    std::string InterstitialLoadingID;
    std::string RewardedVideoAdID;
    std::string RectBannerAdID;
    bool IsShowTestAds = false;
    bool ShowDebugLogs = false;
    bool isRectBannerAdLoaded = false;
    // Set by the load callback and cleared by a new request, a failed load or a close; while it is
    // false, a show request loads instead of playing.
    bool isRewardedVideoAdLoaded = false;
    Obj AdLoadingCanvas;

    // Ad units and placements
    void RequestBannerAd();
    void ShowBannerAd();
    void HideBannerAd();
    void HideBannerAdBottom();
    void RequestBannerReposition(AdPosition position);
    void ShowBannerReposition(AdPosition position);
    void RequestRectBannerAd();
    void ShowRectBannerAd();
    void HideRectBannerAd();
    void RequestInterstitialMediation();
    void RequestInterstitialLoading();
    void ShowInterstitialMediation();
    void ShowInterstitialLoading();

    // Rewarded video and reward routing
    void RequestRewardedVideoAd();
    void ShowRewardedVideoAd();
    void OnRewardedVideoComplete();
    void OnRewardedVideoSkipped();

    // Analytics
    void LogEvent(std::string name);

    void Awake() override;
    void Start() override;

    static void describe(Describe<AdsManager>& d);

private:
    Routine InterDelay2();
    Routine InterDelay();
    void FireBaseInitilization();
    void debugLog(const std::string& line) const;

    // Standard banner
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    // Rectangle banner
    void HandleOnRectBannerAdLoaded();
    void HandleOnRectBannerAdFailedToLoad(const std::string& message);
    void HandleOnRectBannerAdOpened();
    void HandleOnRectBannerAdClosed();
    // Mediation interstitial
    void HandleOnInterstatialMediationAdLoaded();
    void HandleOnInterstatialMediationAdFailedToLoad(const std::string& message);
    void HandleOnInterstatialMediationAdOpened();
    void HandleOnInterstatialMediationAdClosed();
    // Loading interstitial
    void HandleOnInterstatialLoadingAdLoaded();
    void HandleOnInterstatialLoadingAdFailedToLoad(const std::string& message);
    void HandleOnInterstatialLoadingAdOpened();
    void HandleOnInterstatialLoadingAdClosed();
    // Rewarded video
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleUserEarnedReward(const Reward& reward);
    void HandleRewardBasedVideoClosed();

    void createBannerView(AdPosition position);
    void createRewardedVideo();
    void hideBannerBackdrop(bool rect) const;
    // An unlock adds one to the saved counter, which this route takes no higher than the level
    // count minus one. The shop offer pays 1000 per rewardNum, so 3 grants 3000.
    void routeMenuReward();
    void routeLevelReward();
    // Scene controls pass the position as its enumeration value.
    void ShowBannerRepositionAt(int position);

    // Cleared at each show request and set before the reward is routed, so the close handler can
    // tell a watched video from a skipped one.
    bool isVideoCompleted = false;
    std::unique_ptr<BannerView> myBannerView;
    std::unique_ptr<InterstitialAd> myInterstitialMediationAd;
    std::unique_ptr<InterstitialAd> myInterstitialLoadingAd;
    // The same object is loaded again each time, so createRewardedVideo attaches its handlers
    // once; while it is null, a request clears the loaded flag and logs but loads nothing.
    std::unique_ptr<RewardedAd> rewardBasedVideo;
    std::unique_ptr<BannerView> myRectBannerView;
    std::shared_ptr<const AnalyticsApp> app;
};

}  // namespace sw
