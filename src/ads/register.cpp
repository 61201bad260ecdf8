// This folder's classes, made known to scripts and level files.
#include "ads/ads_manager.h"
#include "platform/reflect.h"

namespace sw {

// Ties text names to the manager's members, so that scripts and level files can reach its
// settings, its callable methods and its shared instance by name. The class itself goes into the
// registry under its own text name through a separate function.
void AdsManager::describe(Describe<AdsManager>& d) {
    // Each text name stands apart from its member pointer: renaming a member in C++ can leave the
    // text as it is, while changing the text breaks whatever refers to it. Being a member itself,
    // this function can also bind the private isVideoCompleted.
    d.field("BannerAdPosition", &AdsManager::BannerAdPosition)
        .field("BannerAdID", &AdsManager::BannerAdID)
        .field("InterstitialMediationID", &AdsManager::InterstitialMediationID)
        .field("InterstitialLoadingID", &AdsManager::InterstitialLoadingID)
        .field("RewardedVideoAdID", &AdsManager::RewardedVideoAdID)
        .field("RectBannerAdID", &AdsManager::RectBannerAdID)
        .field("IsShowTestAds", &AdsManager::IsShowTestAds)
        .field("ShowDebugLogs", &AdsManager::ShowDebugLogs)
        .field("isVideoCompleted", &AdsManager::isVideoCompleted)
        .field("isRectBannerAdLoaded", &AdsManager::isRectBannerAdLoaded)
        .field("isRewardedVideoAdLoaded", &AdsManager::isRewardedVideoAdLoaded)
        .field("AdLoadingCanvas", &AdsManager::AdLoadingCanvas);

    // ShowBannerReposition is bound to the overload-like wrapper that takes an int, because scene
    // controls send the position as a number and not as an AdPosition.
    d.handler("RequestBannerAd", &AdsManager::RequestBannerAd)
        .handler("ShowBannerAd", &AdsManager::ShowBannerAd)
        .handler("HideBannerAd", &AdsManager::HideBannerAd)
        .handler("HideBannerAdBottom", &AdsManager::HideBannerAdBottom)
        .handler("ShowBannerReposition", &AdsManager::ShowBannerRepositionAt)
        .handler("RequestRectBannerAd", &AdsManager::RequestRectBannerAd)
        .handler("ShowRectBannerAd", &AdsManager::ShowRectBannerAd)
        .handler("HideRectBannerAd", &AdsManager::HideRectBannerAd)
        .handler("RequestInterstitialMediation", &AdsManager::RequestInterstitialMediation)
        .handler("RequestInterstitialLoading", &AdsManager::RequestInterstitialLoading)
        .handler("ShowInterstitialMediation", &AdsManager::ShowInterstitialMediation)
        .handler("ShowInterstitialLoading", &AdsManager::ShowInterstitialLoading)
        .handler("RequestRewardedVideoAd", &AdsManager::RequestRewardedVideoAd)
        .handler("ShowRewardedVideoAd", &AdsManager::ShowRewardedVideoAd)
        .handler("OnRewardedVideoComplete", &AdsManager::OnRewardedVideoComplete)
        .handler("OnRewardedVideoSkipped", &AdsManager::OnRewardedVideoSkipped)
        .handler("LogEvent", &AdsManager::LogEvent);

    // Instance is static, so this binds one slot shared by the class and not a value held per
    // object.
    d.slot("Instance", &AdsManager::Instance);
}

// Nothing here registers at load time, so the class is added when this function is called.
void registerAdsClasses() { Registry::get().add<AdsManager>("AdsManager"); }

}  // namespace sw
