#include "platform/toast.h"

#include <algorithm>

#include "platform/timeline.h"

namespace sw {

namespace {
std::vector<toast::Toast>& shown() {
    static std::vector<toast::Toast> list;
    return list;
}

void dropOlder(std::vector<toast::Toast>& list, double realNow) {
    std::erase_if(list,
                  [realNow](const toast::Toast& t) { return realNow - t.time >= toast::kSeconds; });
}
}  // namespace

// Old ones go here too, so a run that never draws keeps the list short.
void ShowToast::showToastMessage(std::string_view text) {
    const double now = timeline().time();
    timeline().add("toast", text);
    dropOlder(shown(), now);
    toast::Toast& t = shown().emplace_back();
    t.time = now;
    t.text.assign(text.data(), text.size());
}

namespace toast {

const std::vector<Toast>& recent(double realNow) {
    dropOlder(shown(), realNow);
    return shown();
}

void clear() { shown().clear(); }

}  // namespace toast
}  // namespace sw
