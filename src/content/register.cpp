/*
 * Calls the four class groups' registration functions in turn, declared here instead of through
 * headers.
 */
#include "content/register.h"

namespace sw {
void registerPlayClasses();
void registerTrackClasses();
void registerMenuClasses();
void registerAdsClasses();

void registerGameClasses() {
    registerPlayClasses();
    registerTrackClasses();
    registerMenuClasses();
    registerAdsClasses();
}
}  // namespace sw
