// The mobile ads SDK as the game sees it: initialisation, banner views, interstitials and
// rewarded ads, plus what the window needs to draw them. The backend (src/sdk/) delivers every
// event on the main thread between frames. Ad objects are owned by whoever created them; once
// an object is destroyed (Destroy() or its unique_ptr let go), none of its pending events is
// delivered, so replacing an object with a load in flight is safe.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw {

// A multicast event: every subscribed handler runs, in subscription order.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void subscribe(Handler h) { handlers_.push_back(std::move(h)); }
    AdEvent& operator+=(Handler h) {
        subscribe(std::move(h));
        return *this;
    }
    void clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }
    const std::vector<Handler>& handlers() const { return handlers_; }

  private:
    std::vector<Handler> handlers_;
};

enum class AdapterState { NotReady, Ready };
// Adapter name -> state, as reported when initialisation completes.
using AdapterStatusMap = std::map<std::string, AdapterState>;

struct AdSize {
    int width = 320;
    int height = 50;
    bool standardBanner = true;

    static constexpr AdSize Banner() { return AdSize{320, 50, true}; }
    static constexpr AdSize Custom(int w, int h) { return AdSize{w, h, false}; }
    bool operator==(const AdSize&) const = default;
};

// Order matters: stored positions are this enumeration's values (Top is the zero value).
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// Requests carry nothing: no keywords, targeting or extras.
class AdRequest {
  public:
    class Builder {
      public:
        AdRequest Build() const { return AdRequest{}; }
    };
};

struct Reward {
    std::string type;
    double amount = 0;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;  // the error message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
};

// One showing per load: after Show() the ad is used up and IsLoaded() reads false.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdClosed;
};

// May be loaded again after a showing. The reward of a watched video always arrives before
// the close of the same showing.
class RewardedAd {
  public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;
    AdEvent<const Reward&> OnUserEarnedReward;
    AdEvent<> OnAdClosed;
};

// What the window draws.
struct VisibleBanner {
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
};

enum class FullScreenKind { Interstitial, Rewarded };

struct FullScreenAd {
    FullScreenKind kind = FullScreenKind::Interstitial;
    std::string unitId;
    double secondsLeft = 0;  // until it closes by itself, or until a video has played through
};

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;

    virtual void Initialize(std::function<void(const AdapterStatusMap&)> onComplete) = 0;
    virtual std::unique_ptr<BannerView> CreateBannerView(std::string unitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitialAd(std::string unitId) = 0;
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(std::string unitId) = 0;

    // Banners on screen (shown and holding a loaded ad), in creation order. The reference stays
    // valid until the next call into the SDK.
    virtual const std::vector<VisibleBanner>& visibleBanners() const = 0;
    // The interstitial or rewarded video covering the game, if any.
    virtual std::optional<FullScreenAd> fullScreen() const = 0;
    // The player closes the full-screen ad: a rewarded video closed before its end is skipped,
    // one closed at or after its end counts as watched.
    virtual void closeFullScreen() = 0;
};

namespace ads {

// Installed by the app (or a test) before the game runs; nullptr uninstalls.
void install(std::unique_ptr<AdsSdk> sdk);
bool installed();
// Throws std::logic_error when nothing is installed.
AdsSdk& sdk();

}  // namespace ads
}  // namespace sw
