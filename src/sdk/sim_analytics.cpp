#include "sdk/sim_analytics.h"

#include "platform/timeline.h"

namespace sw {

SimAppAnalytics::SimAppAnalytics(std::unique_ptr<AnalyticsSink> sink) : sink_(std::move(sink)) {}

void SimAppAnalytics::checkAndFixDependencies(std::function<void(DependencyStatus)> continuation) {
    if (throwOnCheck_) throw std::runtime_error("dependency check could not start");
    pending_.push_back({status_, std::move(continuation)});
}

void SimAppAnalytics::logEvent(std::string_view name) {
    if (throwOnLog_) throw std::runtime_error("event not sent: analytics unavailable");
    timeline().add("event", name);
    if (sink_) sink_->write(timeline().time(), name);
}

void SimAppAnalytics::pump(double) {
    if (pending_.empty()) return;  // every frame but the first few
    // A continuation may start another check; that one answers from the next pump.
    std::vector<Check> due;
    due.swap(pending_);
    for (auto& check : due)
        if (check.continuation) check.continuation(check.status);
}

}  // namespace sw
