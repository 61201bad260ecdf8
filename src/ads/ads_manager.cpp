// Placeholder bodies so the game links while its owner writes the real ones.
#include "ads/ads_manager.h"

namespace sw {

void AdsManager::RequestBannerAd() {}
void AdsManager::ShowBannerAd() {}
void AdsManager::HideBannerAd() {}
void AdsManager::HideBannerAdBottom() {}
void AdsManager::RequestBannerReposition(AdPosition /*position*/) {}
void AdsManager::ShowBannerReposition(AdPosition /*position*/) {}
void AdsManager::RequestRectBannerAd() {}
void AdsManager::ShowRectBannerAd() {}
void AdsManager::HideRectBannerAd() {}
void AdsManager::RequestInterstitialMediation() {}
void AdsManager::RequestInterstitialLoading() {}
void AdsManager::ShowInterstitialMediation() {}
void AdsManager::ShowInterstitialLoading() {}
void AdsManager::RequestRewardedVideoAd() {}
void AdsManager::ShowRewardedVideoAd() {}
void AdsManager::OnRewardedVideoComplete() {}
void AdsManager::OnRewardedVideoSkipped() {}
void AdsManager::LogEvent(std::string /*name*/) {}
void AdsManager::Awake() {}
void AdsManager::Start() {}
void AdsManager::describe(Describe<AdsManager>& /*d*/) {}
Routine AdsManager::InterDelay2() { co_return; }
Routine AdsManager::InterDelay() { co_return; }
void AdsManager::FireBaseInitilization() {}
void AdsManager::debugLog(const std::string& /*line*/) const {}

}  // namespace sw
