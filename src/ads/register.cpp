// This folder's classes, made known to scripts and level files.
#include "platform/reflect.h"

namespace sw {

void registerAdsClasses() {}

}  // namespace sw
