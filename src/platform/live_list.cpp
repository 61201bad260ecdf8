/*
 * Keeps Engine's definition out of the LiveList template's header.
 */
#include "platform/live_list.h"

#include "platform/engine.h"

namespace sw::detail {

const Engine* liveListEngine() { return Engine::current(); }

}  // namespace sw::detail
