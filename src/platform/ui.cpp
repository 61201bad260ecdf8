#include "platform/ui.h"

namespace sw {

bool Button::click() {
    if (!interactable || !isLive()) return false;
    // Handlers may rebind or destroy this button: run a copy.
    auto handlers = onClick;
    for (auto& h : handlers) h();
    return true;
}

}  // namespace sw
