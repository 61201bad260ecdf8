// Analytics: named events to the app analytics SDK, and bringing that SDK up.
#include <exception>

#include "ads/ads_manager.h"
#include "platform/timeline.h"

namespace sw {

// A lost event must never cost the caller its flow: everything the SDK throws ends here.
void AdsManager::LogEvent(std::string name) {
    try {
        analytics::app().logEvent(name);
        debugLog("Logging an Event: " + name);
    } catch (const std::exception& e) {
        debugLog(std::string("Exception Generated") + e.what());
    } catch (...) {
        debugLog("Exception Generated");
    }
}

// Events do not wait for the check: they are handed to the SDK whatever it answers.
void AdsManager::FireBaseInitilization() {
    // The answer may come after this manager is gone; the handle then reads as missing.
    const Ref<AdsManager> self{obj(), this};
    analytics::app().checkAndFixDependencies([self](DependencyStatus status) {
        if (status == DependencyStatus::Available) {
            if (AdsManager* manager = self.get()) manager->app = analytics::app().defaultApp();
        } else {
            logError("Could not resolve all Firebase dependencies: " +
                     std::string(dependencyStatusName(status)));
        }
    });
}

}  // namespace sw
