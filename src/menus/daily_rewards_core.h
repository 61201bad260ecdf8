// The daily-reward calendar's clock and its single-instance rule. The calendar classes live in
// their own namespace: `Reward` is also the ads SDK's name for what a video pays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sw::calendar {

// A multicast event whose handlers are keyed by their owner, so an owner can unsubscribe.
template <class... Args>
class GameEvent {
  public:
    using Handler = std::function<void(Args...)>;
    void subscribe(const void* owner, Handler h) {
        unsubscribe(owner);
        handlers_.emplace_back(owner, std::move(h));
    }
    void unsubscribe(const void* owner) {
        std::erase_if(handlers_, [owner](const auto& e) { return e.first == owner; });
    }
    // A handler may unsubscribe while the event runs: run a copy.
    void invoke(Args... args) const {
        auto copy = handlers_;
        for (auto& e : copy) e.second(args...);
    }
    std::size_t size() const { return handlers_.size(); }

  private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

class DailyRewardsCore : public Behaviour {
  public:
    bool isSingleton = true;
    std::string errorMessage;
    bool isErrorConnect = false;  // nothing in the game sets it
    device::LocalTime now{};      // local time at set-up, advanced by real frame time
    int maxRetries = 3;           // kept for the scene data; unused
    GameEvent<bool, const std::string&> onInitialize;
    bool isInitialized = false;
    static inline Ref<DailyRewardsCore> _instance;

    void InitializeDate();
    void RefreshTime();
    void TickTime();
    // "hh:mm:ss" of a span's hour, minute and second components.
    static std::string GetFormattedTime(std::int64_t spanMicros);

    void Awake() override;

    static void describe(Describe<DailyRewardsCore>& d);

  protected:
    template <class C>
    static void describeCore(Describe<C>& d);
};

template <class C>
void DailyRewardsCore::describeCore(Describe<C>& d) {
    d.field("isSingleton", static_cast<bool C::*>(&C::isSingleton))
        .field("errorMessage", static_cast<std::string C::*>(&C::errorMessage))
        .field("isErrorConnect", static_cast<bool C::*>(&C::isErrorConnect))
        .field("maxRetries", static_cast<int C::*>(&C::maxRetries))
        .field("isInitialized", static_cast<bool C::*>(&C::isInitialized))
        .handler("InitializeDate", static_cast<void (C::*)()>(&C::InitializeDate))
        .handler("RefreshTime", static_cast<void (C::*)()>(&C::RefreshTime))
        .handler("TickTime", static_cast<void (C::*)()>(&C::TickTime))
        .slot("_instance", &C::_instance);
}

}  // namespace sw::calendar
