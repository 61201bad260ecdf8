/*
 * Simulates an ad network as a queue of timed steps held in one shared core. Ad objects register
 * with the core when built; their load and show calls queue steps, and pump() takes out the steps
 * that are due and calls back into the object, which raises its events to the game's handlers.
 * Handlers may load, show, close or destroy ads while a pump is running, so steps find their
 * object by id and their showing by token instead of holding pointers. At most one full-screen ad
 * shows at a time, and it runs its course even if its object is destroyed. Ad objects refer to the
 * core weakly and do nothing once the SDK is gone.
 */
#include "sdk/sim_ads.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/timeline.h"

namespace sw {

std::string_view adUnitKindName(AdUnitKind kind) {
    switch (kind) {
        case AdUnitKind::Banner:
            return "banner";
        case AdUnitKind::Rect:
            return "rect";
        case AdUnitKind::Interstitial:
            return "interstitial";
        case AdUnitKind::Rewarded:
            return "rewarded";
    }
    return "unknown";
}

// Matches against adUnitKindName so the two directions agree; a new kind has to join this list as
// well, or its word will not parse. The match is exact, case included.
std::optional<AdUnitKind> parseAdUnitKind(std::string_view word) {
    for (AdUnitKind k :
         {AdUnitKind::Banner, AdUnitKind::Rect, AdUnitKind::Interstitial, AdUnitKind::Rewarded})
        if (adUnitKindName(k) == word) return k;
    return std::nullopt;
}

std::optional<AdFill> parseAdFill(std::string_view word) {
    if (word == "fill") return AdFill::Fill;
    if (word == "nofill") return AdFill::NoFill;
    if (word == "fail") return AdFill::Fail;
    return std::nullopt;
}

std::optional<RewardedOutcome> parseRewardedOutcome(std::string_view word) {
    if (word == "watch") return RewardedOutcome::Watch;
    if (word == "skip") return RewardedOutcome::Skip;
    return std::nullopt;
}

namespace {

using Id = std::uint64_t;

// Builds one timeline line from the parts with single spaces, such as "show rewarded <unit> not
// loaded"; an empty extra leaves no trailing space.
void note(std::string_view what, AdUnitKind kind, std::string_view unitId,
          std::string_view extra = {}) {
    std::string line(what);
    line += ' ';
    line += adUnitKindName(kind);
    line += ' ';
    line += unitId;
    if (!extra.empty()) {
        line += ' ';
        line += extra;
    }
    timeline().add("ad", line);
}

// %g drops trailing zeros, so 1.0 reads "1" and 2.50 reads "2.5"; it keeps six significant digits.
std::string formatAmount(double amount) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", amount);
    return buf;
}

// The enumerators run 0..3 and index Core::kinds, which has four entries; a further kind needs a
// larger array.
std::size_t kindIndex(AdUnitKind kind) { return static_cast<std::size_t>(kind); }

// Frame times are sums of floating steps: "2 s after" must not slip a frame on rounding.
constexpr double kTimeSlack = 1e-9;

// What every simulated ad object shares; the registry of live objects holds these.
struct SimUnit {
    SimUnit(AdUnitKind k, std::string unit) : kind(k), unitId(std::move(unit)) {}
    virtual ~SimUnit() = default;
    virtual void deliverLoaded() = 0;
    virtual void deliverFailed(const std::string& message) = 0;
    virtual void deliverOpening() = 0;
    // Empty by default because the rewarded ad alone overrides it.
    virtual void deliverReward(const Reward&) {}
    virtual void deliverClosed() = 0;

    AdUnitKind kind;
    std::string unitId;
    // 0 until enlist() assigns one. Ids start at 1 and are not reused, so 0 names no object.
    Id id = 0;
    bool loaded = false;
    bool destroyed = false;
    // Banners only: a view shows itself once loaded unless hidden.
    bool shown = true;
    AdSize size;
    AdPosition position = AdPosition::Top;
};

}  // namespace

struct SimAdsSdk::Core {
    enum class Step { Init, LoadDone, Opening, Reward, Close };

    // One queued step. Until it is stamped it has only a delay; `due` means something only once
    // `stamped` is set.
    struct Item {
        Id seq = 0;
        double delay = 0;
        bool stamped = false;
        double due = 0;
        Step step = Step::Init;
        Id target = 0;
        // Token of the showing this step belongs to; 0 for init and load steps, which belong to
        // none.
        Id showing = 0;
        AdFill fill = AdFill::Fill;
        std::function<void(const AdapterStatusMap&)> onInit;
    };

    // The ad now covering the screen. It copies the unit's kind and id because the object may be
    // destroyed while the ad is still up.
    struct Showing {
        FullScreenKind kind = FullScreenKind::Interstitial;
        AdUnitKind unitKind = AdUnitKind::Interstitial;
        std::string unitId;
        Id target = 0;
        Id token = 0;
        bool stamped = false;
        double shownAt = 0;
        double duration = 0;
        bool rewarded = false;
        // Set once the player has closed the ad; the showing itself stays until its Close step
        // runs in a pump.
        bool closing = false;
    };

    struct KindSettings {
        AdFill fill = AdFill::Fill;
        double latency = kDefaultLatency;
    };

    std::array<KindSettings, 4> kinds{};
    RewardedOutcome outcome = RewardedOutcome::Watch;
    Reward reward{"coins", 1};
    bool playerCloses = false;
    AdapterStatusMap adapters{{kMainAdapter, AdapterState::Ready},
                              {kMediationAdapter, AdapterState::Ready}};

    // Time of the latest pump, so between pumps it lags behind real time.
    double now = 0;
    bool inPump = false;
    Id nextId = 1;
    Id nextSeq = 1;
    Id nextToken = 1;
    // Pointers the core does not own: an object enters in its constructor and leaves on Destroy()
    // or destruction. Ordered by id, which is creation order.
    std::map<Id, SimUnit*> live;
    std::vector<Item> queue;
    std::optional<Showing> showing;

    mutable std::vector<VisibleBanner> visible;
    // Has to be set by whatever changes the set of live units or a banner's loaded or shown flag,
    // or visibleBanners() keeps returning the old list.
    mutable bool visibleDirty = true;

    bool alive(Id id) const { return live.count(id) != 0; }

    SimUnit* find(Id id) const {
        auto it = live.find(id);
        return it == live.end() ? nullptr : it->second;
    }

    void enlist(SimUnit& unit) {
        unit.id = nextId++;
        live[unit.id] = &unit;
        visibleDirty = true;
    }

    // The object is gone: its load in flight is cancelled and nothing more reaches it.
    void forget(Id id) {
        live.erase(id);
        // Steps of a showing stay queued on purpose: without its Close step, `showing` would
        // remain set and every later show would be refused.
        std::erase_if(queue,
                      [id](const Item& i) { return i.step == Step::LoadDone && i.target == id; });
        visibleDirty = true;
    }

    // Asked between pumps: happens at the next pump's time. Asked from a handler during a pump:
    // happens now, but is delivered from the next pump at the earliest.
    Item& push(Step step, double delay, Id target, Id token = 0) {
        Item item;
        item.seq = nextSeq++;
        item.delay = delay;
        item.step = step;
        item.target = target;
        item.showing = token;
        // Between pumps `now` is stale, so the step waits for pump() to stamp it. With the last
        // pump at 10.0 and the next at 10.4, a 0.5 s load asked for in between is due at 10.9, not
        // 10.5.
        if (inPump) {
            item.stamped = true;
            item.due = now + delay;
        }
        queue.push_back(std::move(item));
        // The reference lasts only until the queue next changes; callers use it at once to fill in
        // the step's extra field.
        return queue.back();
    }

    void requestLoad(SimUnit& unit) {
        // A new request replaces the load in flight: the latency starts again and one result
        // arrives, not two.
        std::erase_if(
            queue, [&](const Item& i) { return i.step == Step::LoadDone && i.target == unit.id; });
        note("request", unit.kind, unit.unitId);
        // A full-screen ad is not ready again until the new load succeeds. A banner keeps its
        // flag, so the old one stays visible during the reload.
        if (unit.kind == AdUnitKind::Interstitial || unit.kind == AdUnitKind::Rewarded)
            unit.loaded = false;
        const KindSettings& s = kinds[kindIndex(unit.kind)];
        // Copies the fill setting into the step, so a later setFill() does not alter this load's
        // result.
        push(Step::LoadDone, s.latency, unit.id).fill = s.fill;
    }

    // Returns false (and notes why) when nothing can be shown.
    bool beginShowing(SimUnit& unit, FullScreenKind kind) {
        if (!unit.loaded) {
            note("show", unit.kind, unit.unitId, "not loaded");
            return false;
        }
        // Checked before the loaded flag is cleared, so a refused ad stays loaded and can be shown
        // later.
        if (showing) {
            note("show", unit.kind, unit.unitId, "refused: another ad is showing");
            return false;
        }
        // A load is good for one showing; the next needs another load.
        unit.loaded = false;
        note("show", unit.kind, unit.unitId);
        Showing s;
        s.kind = kind;
        s.unitKind = unit.kind;
        s.unitId = unit.unitId;
        s.target = unit.id;
        s.token = nextToken++;
        // Outside a pump, shownAt is provisional and the next pump replaces it. That pump also
        // stamps the steps below, so the clock and the steps start from the same time.
        s.stamped = inPump;
        s.shownAt = now;
        push(Step::Opening, 0, unit.id, s.token);
        if (kind == FullScreenKind::Interstitial) {
            s.duration = kInterstitialSeconds;
            if (!playerCloses) push(Step::Close, s.duration, unit.id, s.token);
        } else if (playerCloses || outcome == RewardedOutcome::Watch) {
            s.duration = kVideoSeconds;
            // Reward goes in before Close. Both fall due at the same moment and ties go by
            // sequence number; a Reward arriving after Close would be dropped, as the showing
            // would be over.
            push(Step::Reward, s.duration, unit.id, s.token);
            if (!playerCloses) push(Step::Close, s.duration, unit.id, s.token);
        } else {
            s.duration = kSkipSeconds;
            // A skipped video queues no Reward step, just the close after one second.
            push(Step::Close, s.duration, unit.id, s.token);
        }
        showing = std::move(s);
        return true;
    }

    // Stays 0 until a pump has given the showing its real start time.
    double elapsed() const { return showing && showing->stamped ? now - showing->shownAt : 0.0; }

    void closeFullScreen() {
        if (!showing || showing->closing) return;
        Showing& s = *showing;
        // A video counts as watched once its reward was delivered or its full length has passed.
        // Shown at 10.0, it is unwatched at 14.9 and watched at 15.0, even if the Reward step has
        // not run yet.
        const bool watched = s.kind == FullScreenKind::Rewarded &&
                             (s.rewarded || elapsed() >= kVideoSeconds - kTimeSlack);
        const Id token = s.token;
        // Drops the scheduled close, and the reward too if the video was cut short. A pending
        // Opening stays, so the handlers still hear of the opening before the close.
        std::erase_if(queue, [&](const Item& i) {
            return i.showing == token &&
                   (i.step == Step::Close || (i.step == Step::Reward && !watched));
        });
        const bool rewardPending = std::any_of(queue.begin(), queue.end(), [&](const Item& i) {
            return i.showing == token && i.step == Step::Reward;
        });
        note("player closes", s.unitKind, s.unitId);
        if (watched && !s.rewarded && !rewardPending) push(Step::Reward, 0, s.target, token);
        // Queued instead of run here, so the closed event comes from a pump like the others; until
        // then fullScreen() still reports the ad.
        push(Step::Close, 0, s.target, token);
        s.closing = true;
    }

    // Sets the pump's time; true when it has nothing to deliver, as in most frames of a level.
    bool quietAt(double realNow) {
        // Set even when there is nothing to deliver: an ad waiting for the player may have an
        // empty queue, and its elapsed time still has to advance.
        now = realNow;
        return queue.empty() && !(showing && !showing->stamped);
    }

    void pump(double realNow) {
        if (quietAt(realNow)) return;
        inPump = true;
        // Gives everything asked for since the last pump this pump's time as its start.
        for (Item& i : queue) {
            if (!i.stamped) {
                i.stamped = true;
                i.due = now + i.delay;
            }
        }
        if (showing && !showing->stamped) {
            showing->stamped = true;
            showing->shownAt = now;
        }
        // Only what was due before this pump began; handlers' own requests wait a pump.
        const Id limit = nextSeq;
        // Delivers the earliest due step first and breaks ties by request order. After a long
        // frame, a load due at 10.5 still comes before one due at 11.0, whichever was asked for
        // first. The search starts over each round because a handler may have added or removed
        // steps.
        for (;;) {
            auto next = queue.end();
            for (auto it = queue.begin(); it != queue.end(); ++it) {
                if (it->seq >= limit || it->due > now + kTimeSlack) continue;
                if (next == queue.end() || it->due < next->due ||
                    (it->due == next->due && it->seq < next->seq))
                    next = it;
            }
            if (next == queue.end()) break;
            // Taken out of the queue before it runs: a handler may push or erase steps, which
            // would invalidate the iterator and any reference into the vector.
            Item item = std::move(*next);
            queue.erase(next);
            run(item);
        }
        inPump = false;
    }

    void run(const Item& item) {
        switch (item.step) {
            case Step::Init: {
                std::string line = "initialized";
                for (const auto& [name, state] : adapters) {
                    line += ' ';
                    line += name;
                    line += state == AdapterState::Ready ? " ready" : " not-ready";
                }
                timeline().add("ad", line);
                // The handler gets a copy, so calling setAdapterState() from inside it does not
                // change the map it is reading.
                const AdapterStatusMap status = adapters;
                if (item.onInit) item.onInit(status);
                break;
            }
            case Step::LoadDone: {
                SimUnit* unit = find(item.target);
                if (!unit) break;
                visibleDirty = true;
                if (item.fill == AdFill::Fill) {
                    // Set before the event, so a handler can show the ad straight away.
                    unit->loaded = true;
                    note("loaded", unit->kind, unit->unitId);
                    unit->deliverLoaded();
                } else {
                    // A failed reload also takes down a banner that was visible from an earlier
                    // load.
                    unit->loaded = false;
                    const std::string message =
                        item.fill == AdFill::NoFill ? "No fill" : "Internal error";
                    note("failed", unit->kind, unit->unitId, message);
                    unit->deliverFailed(message);
                }
                break;
            }
            case Step::Opening:
            case Step::Reward:
            case Step::Close:
                screenStep(item);
                break;
        }
    }

    // The screen goes through its steps whether or not the object that showed it still
    // exists; only a live object hears about them.
    void screenStep(const Item& item) {
        // The token ties a step to its own showing; one left over from a showing that has ended
        // does nothing.
        if (!showing || showing->token != item.showing) return;
        const AdUnitKind kind = showing->unitKind;
        const std::string unitId = showing->unitId;
        SimUnit* unit = find(item.target);
        const std::string_view gone = unit ? "" : "(object destroyed)";
        if (item.step == Step::Opening) {
            note("opening", kind, unitId, gone);
            if (unit) unit->deliverOpening();
        } else if (item.step == Step::Reward) {
            // Marked before the handler runs, so a closeFullScreen() from inside it sees the video
            // as watched and does not queue a second reward.
            showing->rewarded = true;
            // Read at delivery, so a setReward() during the video changes what that video pays.
            const Reward r = reward;
            std::string extra = formatAmount(r.amount) + " " + r.type;
            if (!unit) extra += " (object destroyed)";
            note("reward", kind, unitId, extra);
            if (unit) unit->deliverReward(r);
        } else {
            // Cleared before the event, so a closed handler can show another loaded ad without
            // being refused.
            showing.reset();
            note("closed", kind, unitId, gone);
            if (unit) unit->deliverClosed();
        }
    }
};

namespace {

using Core = SimAdsSdk::Core;

// Handlers are copied first: one may destroy the sender (the ad manager replaces an
// interstitial from its closed handler), after which nothing of the sender is touched.
template <class Event, class... Args>
void emit(Core& core, Id id, const Event& event, const Args&... args) {
    auto handlers = event.handlers();
    for (auto& h : handlers) {
        // Checked by id before each handler: once one of them destroys the object, the remaining
        // ones are skipped.
        if (!core.alive(id)) return;
        if (h) h(args...);
    }
}

// Ties a face object to the simulation without keeping the simulation alive.
template <class Face>
class SimObject : public Face, public SimUnit {
  public:
    SimObject(const std::shared_ptr<Core>& core, AdUnitKind kind, std::string unitId)
        : SimUnit(kind, std::move(unitId)), core_(core) {
        // Registers the object while it is still being built; nothing reaches it yet, because
        // events are delivered from a pump.
        core->enlist(*this);
    }
    ~SimObject() override {
        // After Destroy() the id is already off the list and this second forget() finds nothing to
        // remove.
        if (auto core = core_.lock()) core->forget(id);
    }
    SimObject(const SimObject&) = delete;
    SimObject& operator=(const SimObject&) = delete;

    void deliverLoaded() override { emitEvent(this->OnAdLoaded); }
    void deliverFailed(const std::string& message) override {
        emitEvent(this->OnAdFailedToLoad, message);
    }
    void deliverOpening() override { emitEvent(this->OnAdOpening); }
    void deliverClosed() override { emitEvent(this->OnAdClosed); }

  protected:
    // Null after Destroy() or once the SDK is gone, which turns load, show, hide and destroy calls
    // into no-ops.
    std::shared_ptr<Core> usable() const {
        if (destroyed) return nullptr;
        return core_.lock();
    }
    template <class Event, class... Args>
    void emitEvent(const Event& event, const Args&... args) {
        // The locked pointer keeps the core alive until the last handler returns, even if one of
        // them removes the SDK.
        if (auto core = core_.lock()) emit(*core, id, event, args...);
    }
    void loadAd() {
        if (auto core = usable()) core->requestLoad(*this);
    }
    void destroy() {
        auto core = usable();
        if (!core) return;
        note("destroy", kind, unitId);
        destroyed = true;
        core->forget(id);
    }

    std::weak_ptr<Core> core_;
};

class SimBannerView final : public SimObject<BannerView> {
  public:
    SimBannerView(const std::shared_ptr<Core>& core, std::string unitId, AdSize adSize,
                  AdPosition pos)
        : SimObject(core, adSize.standardBanner ? AdUnitKind::Banner : AdUnitKind::Rect,
                    std::move(unitId)) {
        size = adSize;
        position = pos;
    }
    void LoadAd(const AdRequest&) override { loadAd(); }
    void Show() override { setShown(true); }
    void Hide() override { setShown(false); }
    void Destroy() override { destroy(); }

  private:
    // Works before a load has finished: a view hidden early stays out of the visible list when its
    // ad arrives, until Show() is called.
    void setShown(bool on) {
        auto core = usable();
        if (!core) return;
        note(on ? "show" : "hide", kind, unitId);
        shown = on;
        core->visibleDirty = true;
    }
};

class SimInterstitialAd final : public SimObject<InterstitialAd> {
  public:
    SimInterstitialAd(const std::shared_ptr<Core>& core, std::string unitId)
        : SimObject(core, AdUnitKind::Interstitial, std::move(unitId)) {}
    void LoadAd(const AdRequest&) override { loadAd(); }
    // Destroy() leaves `loaded` as it was, so the destroyed flag is needed here.
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show() override {
        if (auto core = usable()) core->beginShowing(*this, FullScreenKind::Interstitial);
    }
    void Destroy() override { destroy(); }
};

class SimRewardedAd final : public SimObject<RewardedAd> {
  public:
    SimRewardedAd(const std::shared_ptr<Core>& core, std::string unitId)
        : SimObject(core, AdUnitKind::Rewarded, std::move(unitId)) {}
    void LoadAd(const AdRequest&) override { loadAd(); }
    bool IsLoaded() const override { return loaded && !destroyed; }
    void Show() override {
        if (auto core = usable()) core->beginShowing(*this, FullScreenKind::Rewarded);
    }
    void deliverReward(const Reward& r) override { emitEvent(OnUserEarnedReward, r); }
};

}  // namespace

SimAdsSdk::SimAdsSdk() : core_(std::make_shared<Core>()) {}
SimAdsSdk::~SimAdsSdk() = default;

void SimAdsSdk::setFill(AdUnitKind kind, AdFill fill) { core_->kinds[kindIndex(kind)].fill = fill; }
void SimAdsSdk::setLatency(AdUnitKind kind, double seconds) {
    core_->kinds[kindIndex(kind)].latency = seconds;
}
void SimAdsSdk::setRewardedOutcome(RewardedOutcome outcome) { core_->outcome = outcome; }
void SimAdsSdk::setReward(Reward reward) { core_->reward = std::move(reward); }
// Read when an ad is shown; one already up keeps the steps queued for it.
void SimAdsSdk::setPlayerCloses(bool playerCloses) { core_->playerCloses = playerCloses; }
void SimAdsSdk::setAdapterState(const std::string& adapter, AdapterState state) {
    // An adapter name not yet in the map is added.
    core_->adapters[adapter] = state;
}

AdFill SimAdsSdk::fill(AdUnitKind kind) const { return core_->kinds[kindIndex(kind)].fill; }
double SimAdsSdk::latency(AdUnitKind kind) const { return core_->kinds[kindIndex(kind)].latency; }
RewardedOutcome SimAdsSdk::rewardedOutcome() const { return core_->outcome; }

void SimAdsSdk::Initialize(std::function<void(const AdapterStatusMap&)> onComplete) {
    // Target 0, since no ad object is involved; the callback runs in a later pump, not inside this
    // call.
    core_->push(Core::Step::Init, 0, 0).onInit = std::move(onComplete);
}

std::unique_ptr<BannerView> SimAdsSdk::CreateBannerView(std::string unitId, AdSize size,
                                                        AdPosition position) {
    return std::make_unique<SimBannerView>(core_, std::move(unitId), size, position);
}

std::unique_ptr<InterstitialAd> SimAdsSdk::CreateInterstitialAd(std::string unitId) {
    return std::make_unique<SimInterstitialAd>(core_, std::move(unitId));
}

std::unique_ptr<RewardedAd> SimAdsSdk::CreateRewardedAd(std::string unitId) {
    return std::make_unique<SimRewardedAd>(core_, std::move(unitId));
}

// Rebuilds the list only after a change. The returned reference is to the core's own vector, which
// a later call may refill.
const std::vector<VisibleBanner>& SimAdsSdk::visibleBanners() const {
    Core& c = *core_;
    if (c.visibleDirty) {
        c.visible.clear();
        for (const auto& [id, unit] : c.live) {
            if ((unit->kind == AdUnitKind::Banner || unit->kind == AdUnitKind::Rect) &&
                unit->shown && unit->loaded)
                c.visible.push_back({unit->unitId, unit->size, unit->position});
        }
        c.visibleDirty = false;
    }
    return c.visible;
}

std::optional<FullScreenAd> SimAdsSdk::fullScreen() const {
    const Core& c = *core_;
    if (!c.showing) return std::nullopt;
    const auto& s = *c.showing;
    // An interstitial shown at 10.0 has 1.5 s left at 10.5. An ad the player has not closed stays
    // at 0 once its time has passed.
    double left = s.rewarded ? 0.0 : std::max(0.0, s.duration - c.elapsed());
    return FullScreenAd{s.kind, s.unitId, left};
}

void SimAdsSdk::closeFullScreen() { core_->closeFullScreen(); }

void SimAdsSdk::pump(double realNow) {
    if (core_->quietAt(realNow)) return;  // no handler runs: no need to hold the core
    auto keep = core_;  // a handler may uninstall this SDK mid-pump
    keep->pump(realNow);
}

}  // namespace sw
