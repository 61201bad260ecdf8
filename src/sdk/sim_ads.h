// A stand-in ad network. Loads take real time, each unit kind can be set to fill, not fill or
// fail, and a shown ad covers the game until it closes. Anything the game asks between pumps
// counts as happening at the next pump's time; every event is delivered from pump(), so all
// timing follows the realNow the engine passes in.
//
// Headless (the default), full-screen ads close by themselves: an interstitial 2 s after it
// shows; a rewarded video plays 5 s, then rewards and closes in the same pump, or with the skip
// outcome closes after 1 s with no reward. With playerCloses set (the window), they stay until
// closeFullScreen(); a video still rewards when it has played through.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/pump.h"

namespace sw {

enum class AdUnitKind { Banner, Rect, Interstitial, Rewarded };
enum class AdFill { Fill, NoFill, Fail };
enum class RewardedOutcome { Watch, Skip };

// Script words: "banner", "rect", "interstitial", "rewarded"; "fill", "nofill", "fail";
// "watch", "skip".
std::string_view adUnitKindName(AdUnitKind kind);
std::optional<AdUnitKind> parseAdUnitKind(std::string_view word);
std::optional<AdFill> parseAdFill(std::string_view word);
std::optional<RewardedOutcome> parseRewardedOutcome(std::string_view word);

class SimAdsSdk final : public AdsSdk, public FramePump {
  public:
    static constexpr double kDefaultLatency = 0.5;
    static constexpr double kInterstitialSeconds = 2.0;
    static constexpr double kVideoSeconds = 5.0;
    static constexpr double kSkipSeconds = 1.0;
    static constexpr const char* kMainAdapter = "GADMobileAds";
    static constexpr const char* kMediationAdapter = "SimulatedMediation";

    SimAdsSdk();
    ~SimAdsSdk() override;
    SimAdsSdk(const SimAdsSdk&) = delete;
    SimAdsSdk& operator=(const SimAdsSdk&) = delete;

    // How later loads of that kind end (a load in flight keeps the answer it was given).
    void setFill(AdUnitKind kind, AdFill fill);
    void setLatency(AdUnitKind kind, double seconds);
    // How every later headless showing of a rewarded video ends, until set again.
    void setRewardedOutcome(RewardedOutcome outcome);
    void setReward(Reward reward);  // default: 1 "coins"
    void setPlayerCloses(bool playerCloses);
    void setAdapterState(const std::string& adapter, AdapterState state);

    AdFill fill(AdUnitKind kind) const;
    double latency(AdUnitKind kind) const;
    RewardedOutcome rewardedOutcome() const;

    void Initialize(std::function<void(const AdapterStatusMap&)> onComplete) override;
    std::unique_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size,
                                                 AdPosition position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitialAd(std::string unitId) override;
    std::unique_ptr<RewardedAd> CreateRewardedAd(std::string unitId) override;

    const std::vector<VisibleBanner>& visibleBanners() const override;
    std::optional<FullScreenAd> fullScreen() const override;
    void closeFullScreen() override;

    void pump(double realNow) override;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace sw
