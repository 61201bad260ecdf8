// Which keys and pad buttons do what: two keys per driving action (the arrows and WASD unless
// the player changed them) and one pad button per pad action, kept in the preference store.
// Keys are stored by their SDL names ("W", "Up", "Space"); an absent entry is the default, "-"
// a slot the player cleared.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace sw::bindings {

enum class Action { Throttle, Brake, Left, Right, Handbrake, Pause, Count };
inline constexpr int kActions = static_cast<int>(Action::Count);
inline constexpr int kSlots = 2;

struct ActionInfo {
    const char* id;     // in preference keys and scripts: "throttle"
    const char* label;  // on the settings panel
    Key key;            // what the game reads while it is held
    std::array<const char*, kSlots> defaults;
};
const std::array<ActionInfo, kActions>& actions();
std::optional<Action> actionNamed(std::string_view id);

// "bind_throttle_1", "bind_throttle_2".
std::string prefKey(Action a, int slot);
// The key name in a slot, "" when none.
std::string keyName(Action a, int slot);
// Binds `name` to the slot and takes it off any other slot, so one key does one thing.
void bind(Action a, int slot, std::string_view name);
// The action a key name is bound to, if any.
std::optional<Action> actionOf(std::string_view name);

enum class PadAction { Accept, Back, Handbrake, Pause, Count };
inline constexpr int kPadActions = static_cast<int>(PadAction::Count);
struct PadInfo {
    const char* id;
    const char* label;
    const char* fallback;  // SDL's name of the button ("a", "b", "x", "start")
};
const std::array<PadInfo, kPadActions>& padActions();
std::optional<PadAction> padActionNamed(std::string_view id);
std::string padPrefKey(PadAction a);  // "pad_accept"
std::string padButton(PadAction a);
void bindPad(PadAction a, std::string_view button);
std::optional<PadAction> padActionOf(std::string_view button);

// Every key and pad button back to its default.
void resetDefaults();

}  // namespace sw::bindings
