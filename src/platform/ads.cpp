/*
 * Holds the one ads backend for the process; a reference from sdk() dangles once install()
 * replaces or clears it.
 */
#include "platform/ads.h"

#include <stdexcept>

namespace sw::ads {

namespace {
std::unique_ptr<AdsSdk>& slot() {
    static std::unique_ptr<AdsSdk> s;
    return s;
}
}  // namespace

void install(std::unique_ptr<AdsSdk> sdk) { slot() = std::move(sdk); }
bool installed() { return slot() != nullptr; }

AdsSdk& sdk() {
    if (!slot()) throw std::logic_error("ads SDK not installed");
    return *slot();
}

}  // namespace sw::ads
