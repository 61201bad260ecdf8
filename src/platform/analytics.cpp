/*
 * Gives status names for the dependency check and holds the two analytics backends in separate
 * slots, each installed, replaced and fetched on its own. References from app() and game() last
 * only until the matching install call replaces or clears that slot.
 */
#include "platform/analytics.h"

#include <stdexcept>

namespace sw {

std::string_view dependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators; with no default case above, a compiler can
    // warn when a new status is left out.
    return "UnavailableOther";
}

namespace analytics {

namespace {
std::unique_ptr<AppAnalytics>& appSlot() {
    static std::unique_ptr<AppAnalytics> s;
    return s;
}
std::unique_ptr<GameAnalytics>& gameSlot() {
    static std::unique_ptr<GameAnalytics> s;
    return s;
}
}  // namespace

void installApp(std::unique_ptr<AppAnalytics> sdk) { appSlot() = std::move(sdk); }
void installGame(std::unique_ptr<GameAnalytics> sdk) { gameSlot() = std::move(sdk); }
// True only with both in place; with one installed this is false, yet that one's accessor still
// works.
bool installed() { return appSlot() && gameSlot(); }

AppAnalytics& app() {
    if (!appSlot()) throw std::logic_error("app analytics SDK not installed");
    return *appSlot();
}

GameAnalytics& game() {
    if (!gameSlot()) throw std::logic_error("game analytics SDK not installed");
    return *gameSlot();
}

}  // namespace analytics
}  // namespace sw
