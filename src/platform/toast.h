// The system toast: a short message over the game that does not block it. Each one goes on the
// timeline (kind "toast"); the window draws the recent ones.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sw {

struct ShowToast {
    static void showToastMessage(std::string_view text);
};

namespace toast {

constexpr double kSeconds = 2.5;

struct Toast {
    double time = 0;  // real seconds since launch when shown
    std::string text;
};

// Toasts shown less than kSeconds before `realNow`, oldest first; older ones are dropped.
const std::vector<Toast>& recent(double realNow);
void clear();

}  // namespace toast
}  // namespace sw
