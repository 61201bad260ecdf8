// Simple vector icons drawn with ImGui primitives, by sprite name: heart (life), star, lock,
// coin (cash), pause, play, home, retry, next, back, left, right, up (gas), down (brake), gear
// (settings), sound, mute, music, car, video, gift, close, check, trophy, cart (shop), info,
// clock, flag, exit. Unknown names draw nothing and return false.
#pragma once

#include <imgui.h>

#include <string_view>

namespace sw::icons {

// Draws the icon centred in [min, max] (kept square) in `color`.
bool draw(ImDrawList* dl, std::string_view name, ImVec2 min, ImVec2 max, ImU32 color);
bool known(std::string_view name);

}  // namespace sw::icons
