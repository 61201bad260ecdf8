// Stand-ins for the app and game analytics SDKs. The dependency check answers from the next
// pump with the status set here (Available unless told otherwise); each event sent goes on the
// timeline as kind "event" and to the sink. Both failure paths can be switched on for tests.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/analytics.h"
#include "platform/pump.h"
#include "sdk/analytics_sinks.h"

namespace sw {

class SimAppAnalytics final : public AppAnalytics, public FramePump {
  public:
    // No sink: events reach the timeline only.
    explicit SimAppAnalytics(std::unique_ptr<AnalyticsSink> sink = nullptr);

    // Answer of checks started from now on.
    void setDependencyStatus(DependencyStatus status) { status_ = status; }
    void setThrowOnLog(bool on) { throwOnLog_ = on; }
    void setThrowOnCheck(bool on) { throwOnCheck_ = on; }
    AnalyticsSink* sink() const { return sink_.get(); }

    void checkAndFixDependencies(std::function<void(DependencyStatus)> continuation) override;
    std::shared_ptr<const AnalyticsApp> defaultApp() override { return app_; }
    void logEvent(std::string_view name) override;

    void pump(double realNow) override;

  private:
    struct Check {
        DependencyStatus status;
        std::function<void(DependencyStatus)> continuation;
    };

    std::unique_ptr<AnalyticsSink> sink_;
    std::shared_ptr<const AnalyticsApp> app_ = std::make_shared<const AnalyticsApp>();
    DependencyStatus status_ = DependencyStatus::Available;
    bool throwOnLog_ = false;
    bool throwOnCheck_ = false;
    std::vector<Check> pending_;
};

class SimGameAnalytics final : public GameAnalytics {
  public:
    void initialize() override { ++initializeCount_; }
    int initializeCount() const { return initializeCount_; }

  private:
    int initializeCount_ = 0;
};

}  // namespace sw
