/*
 * Answers which key or pad button does what by reading the preference store on each call and
 * falling back to the default tables. Nothing is cached, so a change shows at the next lookup.
 * Binding goes through the same lookups to find who holds a name, clears those holders and then
 * writes the new one. Keys and pad buttons follow the same scheme under separate preference
 * prefixes.
 */
#include "progress/bindings.h"

#include "platform/prefs.h"

namespace sw::bindings {
namespace {
// Clearing needs a stored value of its own, since deleting the entry would bring the default back.
constexpr const char* kNone = "-";

// Without a store nothing counts as stored, so the defaults apply.
bool stored(const std::string& key) { return prefs::store() && prefs::store()->hasKey(key); }
bool validSlot(int slot) { return slot >= 0 && slot < kSlots; }
std::size_t at(Action a) { return static_cast<std::size_t>(a); }
std::size_t at(PadAction a) { return static_cast<std::size_t>(a); }
}  // namespace

const std::array<ActionInfo, kActions>& actions() {
    // Rows follow the order of Action, whose value is the index here. The ids are part of the
    // preference keys, so changing one would cut players off from their saved binding.
    static const std::array<ActionInfo, kActions> table{{
        {"throttle", "Throttle", Key::Up, {"Up", "W"}},
        {"brake", "Brake / reverse", Key::Down, {"Down", "S"}},
        {"left", "Steer left", Key::Left, {"Left", "A"}},
        {"right", "Steer right", Key::Right, {"Right", "D"}},
        {"handbrake", "Handbrake", Key::Space, {"Space", ""}},
        {"pause", "Pause", Key::Pause, {"P", ""}},
    }};
    return table;
}

std::optional<Action> actionNamed(std::string_view id) {
    for (int i = 0; i < kActions; ++i)
        if (id == actions()[static_cast<std::size_t>(i)].id) return static_cast<Action>(i);
    return std::nullopt;
}

// Slots count from 0 in code and from 1 in the key. The action must be a real one, not Count;
// keyName and bind check that first.
std::string prefKey(Action a, int slot) {
    return std::string("bind_") + actions()[at(a)].id + "_" + std::to_string(slot + 1);
}

std::string keyName(Action a, int slot) {
    if (!validSlot(slot) || at(a) >= actions().size()) return {};
    const std::string k = prefKey(a, slot);
    if (!stored(k)) return actions()[at(a)].defaults[static_cast<std::size_t>(slot)];
    std::string v = prefs::getString(k);
    return v == kNone ? std::string() : v;
}

// Holders are found through keyName, so defaults are taken off as well as stored names. Binding
// "W" to the brake's slot 0 writes "-" to bind_throttle_2, then "W" to bind_brake_1; "S" stays in
// the brake's other slot.
void bind(Action a, int slot, std::string_view name) {
    if (!validSlot(slot) || at(a) >= actions().size()) return;
    prefs::Batch batch;
    if (!name.empty())
        for (int i = 0; i < kActions; ++i)
            for (int s = 0; s < kSlots; ++s)
                if ((i != static_cast<int>(a) || s != slot) &&
                    keyName(static_cast<Action>(i), s) == name)
                    prefs::setString(prefKey(static_cast<Action>(i), s), kNone);
    prefs::setString(prefKey(a, slot), name.empty() ? std::string_view(kNone) : name);
}

std::optional<Action> actionOf(std::string_view name) {
    // Empty slots read as "", so without this check an empty name would match the handbrake's
    // second slot by default.
    if (name.empty()) return std::nullopt;
    for (int i = 0; i < kActions; ++i)
        for (int s = 0; s < kSlots; ++s)
            if (keyName(static_cast<Action>(i), s) == name) return static_cast<Action>(i);
    return std::nullopt;
}

const std::array<PadInfo, kPadActions>& padActions() {
    // Indexed by PadAction, so the rows must keep its order.
    static const std::array<PadInfo, kPadActions> table{{
        {"accept", "Accept", "a"},
        {"back", "Back", "b"},
        {"handbrake", "Handbrake", "x"},
        {"pause", "Pause", "start"},
    }};
    return table;
}

std::optional<PadAction> padActionNamed(std::string_view id) {
    for (int i = 0; i < kPadActions; ++i)
        if (id == padActions()[static_cast<std::size_t>(i)].id) return static_cast<PadAction>(i);
    return std::nullopt;
}

std::string padPrefKey(PadAction a) { return std::string("pad_") + padActions()[at(a)].id; }

std::string padButton(PadAction a) {
    if (at(a) >= padActions().size()) return {};
    const std::string k = padPrefKey(a);
    if (!stored(k)) return padActions()[at(a)].fallback;
    std::string v = prefs::getString(k);
    return v == kNone ? std::string() : v;
}

// The button moves here from any other action: giving "x" to Pause leaves Handbrake with "-", and
// "start" is then free. An empty button only clears this action.
void bindPad(PadAction a, std::string_view button) {
    if (at(a) >= padActions().size()) return;
    prefs::Batch batch;
    if (!button.empty())
        for (int i = 0; i < kPadActions; ++i)
            if (i != static_cast<int>(a) && padButton(static_cast<PadAction>(i)) == button)
                prefs::setString(padPrefKey(static_cast<PadAction>(i)), kNone);
    prefs::setString(padPrefKey(a), button.empty() ? std::string_view(kNone) : button);
}

std::optional<PadAction> padActionOf(std::string_view button) {
    if (button.empty()) return std::nullopt;
    for (int i = 0; i < kPadActions; ++i)
        if (padButton(static_cast<PadAction>(i)) == button) return static_cast<PadAction>(i);
    return std::nullopt;
}

// Deletes the entries instead of writing the defaults, since an absent entry reads as the default.
// Cleared slots come back this way too.
void resetDefaults() {
    prefs::Batch batch;
    for (int i = 0; i < kActions; ++i)
        for (int s = 0; s < kSlots; ++s) prefs::deleteKey(prefKey(static_cast<Action>(i), s));
    for (int i = 0; i < kPadActions; ++i) prefs::deleteKey(padPrefKey(static_cast<PadAction>(i)));
}

}  // namespace sw::bindings
