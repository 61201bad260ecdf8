/*
 * Keeps key state in flag arrays indexed by key, along with the axes and a single slot for
 * rebinding. Input is written before a frame, read during it, and endFrame then clears the presses
 * and releases the taps.
 */
#include "platform/input.h"

#include <array>

namespace sw::input {
namespace {
constexpr int kKeys = static_cast<int>(Key::Count);
std::array<bool, kKeys> g_held{};
std::array<bool, kKeys> g_pressed{};
std::array<bool, kKeys> g_tapped{};
Axes g_axes;
Listen g_listen = Listen::None;
std::optional<std::string> g_heard;
int idx(Key k) { return static_cast<int>(k); }
}  // namespace

bool held(Key k) { return g_held[idx(k)]; }
bool pressed(Key k) { return g_pressed[idx(k)]; }
void setHeld(Key k, bool down) {
    // Only the change from up to down counts, so a repeated down while held adds no press. A
    // release in the same frame leaves the press visible.
    if (down && !g_held[idx(k)]) g_pressed[idx(k)] = true;
    g_held[idx(k)] = down;
}
void tap(Key k) {
    setHeld(k, true);
    g_tapped[idx(k)] = true;
}
void endFrame() {
    g_pressed.fill(false);
    for (int i = 0; i < kKeys; ++i)
        if (g_tapped[i]) {
            g_tapped[i] = false;
            g_held[i] = false;
        }
}
void reset() {
    g_held.fill(false);
    g_pressed.fill(false);
    g_tapped.fill(false);
    g_axes = {};
    g_listen = Listen::None;
    g_heard.reset();
}
Axes& axes() { return g_axes; }

void listen(Listen what) {
    g_listen = what;
    // Drops an unclaimed answer so it cannot pass for the new one.
    g_heard.reset();
}
Listen listening() { return g_listen; }
void hear(std::string name) {
    if (g_listen == Listen::None) return;
    g_listen = Listen::None;
    g_heard = std::move(name);
}
std::optional<std::string> takeHeard() {
    std::optional<std::string> h = std::move(g_heard);
    // A moved-from optional still holds a value, so without this the next call would report a name
    // again.
    g_heard.reset();
    return h;
}

}  // namespace sw::input
