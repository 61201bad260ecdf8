// The two analytics SDKs as the game sees them. The app analytics SDK checks its dependencies
// asynchronously (the continuation runs on the main thread between frames), hands out a default
// app handle and logs named events; logEvent may throw, callers catch. The game analytics SDK
// only needs initialising. Backends live in src/sdk/.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace sw {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The enumerator's own name, e.g. "UnavailableMissing".
std::string_view dependencyStatusName(DependencyStatus status);

struct AnalyticsApp {
    std::string name = "[DEFAULT]";
};

class AppAnalytics {
  public:
    virtual ~AppAnalytics() = default;
    // Starts the check and returns at once (may throw when the check cannot start).
    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> continuation) = 0;
    virtual std::shared_ptr<const AnalyticsApp> defaultApp() = 0;
    virtual void logEvent(std::string_view name) = 0;
};

class GameAnalytics {
  public:
    virtual ~GameAnalytics() = default;
    virtual void initialize() = 0;
};

namespace analytics {

// Installed by the app (or a test) before the game runs; nullptr uninstalls. The accessors
// throw std::logic_error when nothing is installed.
void installApp(std::unique_ptr<AppAnalytics> sdk);
void installGame(std::unique_ptr<GameAnalytics> sdk);
bool installed();
AppAnalytics& app();
GameAnalytics& game();

}  // namespace analytics
}  // namespace sw
