/*
 * Turns SDL events and touch controls into the game's held keys and analogue axes. event() records
 * keyboard and pad state as events arrive, and apply() hands the result to the input layer once
 * per frame. Beside each held state there may be a latch for a press since the last apply(), so a
 * tap that starts and ends between two frames still counts. While the input layer listens for a
 * new binding, the next fresh press goes there instead of into this state.
 */
#include "front/input_feed.h"

#include <algorithm>
#include <cmath>

#include "platform/vehicle.h"
#include "progress/bindings.h"

namespace sw {
namespace {

// Share of an axis's travel that counts as rest, used both for reading the axes and for deciding
// that the pad has been touched.
constexpr float kDeadZone = 0.18f;

// Keys whose meaning is fixed: the back key, accept, the window's own keys and the letters the
// demo plane reads. Driving keys come from the bindings.
int fixedKeyFor(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_W:
            return static_cast<int>(Key::W);
        case SDL_SCANCODE_A:
            return static_cast<int>(Key::A);
        case SDL_SCANCODE_S:
            return static_cast<int>(Key::S);
        case SDL_SCANCODE_D:
            return static_cast<int>(Key::D);
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            return static_cast<int>(Key::Escape);
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return static_cast<int>(Key::Enter);
        case SDL_SCANCODE_F3:
            return static_cast<int>(Key::F3);
        case SDL_SCANCODE_F11:
            return static_cast<int>(Key::F11);
        default:
            // Not a fixed key; callers must test for this before using the result as an index.
            return -1;
    }
}

float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    float v = static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
    // The raw range goes down to -32768, which divided by 32767 falls just below -1.
    v = std::clamp(v, -1.0f, 1.0f);
    if (std::abs(v) < kDeadZone) return 0;
    // Stretches what lies beyond the dead zone back to the full range, so the value starts from 0
    // without a jump: 0.59 gives (0.59 - 0.18) / 0.82 = 0.5, and 1 stays 1.
    return (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
}

// Guards the indexing of scan_ and scanDown_. SDL gives SDL_SCANCODE_UNKNOWN for a name it does
// not recognise, which this rejects.
bool validScan(int sc) { return sc > SDL_SCANCODE_UNKNOWN && sc < SDL_NUM_SCANCODES; }

}  // namespace

// Takes the first controller that opens; one that fails to open is passed over for the next.
InputFeed::InputFeed() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (pad_ = SDL_GameControllerOpen(i))) break;
}

InputFeed::~InputFeed() {
    if (pad_) SDL_GameControllerClose(pad_);
}

// Drops held keys and buttons together with their latches, so the next apply() cannot replay an
// old press.
void InputFeed::releaseAll() {
    scan_.fill(false);
    scanDown_.fill(false);
    keys_.fill(false);
    wentDown_.fill(false);
    padBack_ = padEnter_ = padHandbrake_ = padPause_ = padPauseDown_ = false;
    padUp_ = padDown_ = padLeft_ = padRight_ = false;
}

// Held, or pressed and let go since the last frame, on either of the action's keys.
bool InputFeed::bound(Key k) const {
    for (const bindings::ActionInfo& a : bindings::actions()) {
        if (a.key != k) continue;
        // An action's value is its position in the table, so the table must keep the order of the
        // enum.
        const auto act = static_cast<bindings::Action>(&a - bindings::actions().data());
        for (int slot = 0; slot < bindings::kSlots; ++slot) {
            const std::string name = bindings::keyName(act, slot);
            if (name.empty()) continue;
            const int sc = SDL_GetScancodeFromName(name.c_str());
            if (!validScan(sc)) continue;
            if (scan_[static_cast<std::size_t>(sc)] || scanDown_[static_cast<std::size_t>(sc)])
                return true;
        }
    }
    return false;
}

// Listening comes first, so even a d-pad button can be captured. Only presses are: a release
// passes on to clear whatever was held. The d-pad directions are fixed, and the other buttons get
// their meaning from the bindings. The result tells whether the button was used.
bool InputFeed::padButton(const SDL_ControllerButtonEvent& b, bool down) {
    const auto button = static_cast<SDL_GameControllerButton>(b.button);
    if (down && input::listening() == input::Listen::PadButton) {
        const char* name = SDL_GameControllerGetStringForButton(button);
        input::hear(name ? name : "");
        return true;
    }
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            padUp_ = down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            padDown_ = down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            padLeft_ = down;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            padRight_ = down;
            return true;
        default:
            break;
    }
    const char* name = SDL_GameControllerGetStringForButton(button);
    const auto action = bindings::padActionOf(name ? name : "");
    if (!action) return false;
    switch (*action) {
        case bindings::PadAction::Back:
            // Set on the change from up to down, so holding the button asks for one step back.
            if (down && !padBack_) back_ = true;
            padBack_ = down;
            break;
        case bindings::PadAction::Accept:
            padEnter_ = down;
            break;
        case bindings::PadAction::Handbrake:
            padHandbrake_ = down;
            break;
        case bindings::PadAction::Pause:
            // Remembers the press even if the release arrives before the next apply().
            if (down) padPauseDown_ = true;
            padPause_ = down;
            break;
        case bindings::PadAction::Count:
            break;
    }
    return true;
}

bool InputFeed::event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Scancode sc = e.key.keysym.scancode;
            const bool down = e.type == SDL_KEYDOWN;
            // Repeats are left out, so a key still held from before listening began does not bind
            // itself.
            if (down && !e.key.repeat && input::listening() == input::Listen::Key) {
                // The key being bound is not pressed in the game (Escape cancels).
                const int k = fixedKeyFor(sc);
                input::hear(k == static_cast<int>(Key::Escape) ? "Escape"
                                                               : SDL_GetScancodeName(sc));
                return true;
            }
            bool ours = false;
            if (validScan(sc)) {
                const auto i = static_cast<std::size_t>(sc);
                if (down && bindings::actionOf(SDL_GetScancodeName(sc))) {
                    touchInUse_ = false;
                    ours = true;
                }
                // An auto-repeat finds scan_ already true and does not count as another press.
                if (down && !scan_[i]) scanDown_[i] = true;
                scan_[i] = down;
            }
            const int k = fixedKeyFor(sc);
            if (k < 0) return ours;
            // These requests fire once per physical press, not again with each repeat.
            if (down && !e.key.repeat) {
                if (k == static_cast<int>(Key::F3)) f3_ = true;
                if (k == static_cast<int>(Key::F11)) f11_ = true;
                if (k == static_cast<int>(Key::Escape)) back_ = true;
            }
            keys_[static_cast<std::size_t>(k)] = down;
            if (down) wentDown_[static_cast<std::size_t>(k)] = true;
            return true;
        }
        case SDL_FINGERDOWN:
            // Notes that touch is in use but leaves the event unconsumed for other handlers.
            touchInUse_ = true;
            return false;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index; for the removal below it is an instance
            // id, hence the different comparison there. A second pad is ignored while one is open.
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                // An unplugged pad sends no more button releases, so its held buttons would
                // otherwise stay down. This clears the keyboard state too.
                releaseAll();
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            // The raw threshold is 5898, so slight stick drift does not count as using the pad.
            if (std::abs(e.caxis.value) > static_cast<int>(kDeadZone * 32767)) touchInUse_ = false;
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (down) touchInUse_ = false;
            return padButton(e.cbutton, down);
        }
        default:
            return false;
    }
}

// Call once per frame, after that frame's events: it consumes the latches. mouseX is clamped to
// -1..1, and blockBack holds back Escape and the pad's pause button.
void InputFeed::apply(const TouchControls& touch, float mouseX, bool mouseFree, bool blockBack) {
    auto held = [&](Key k) { return keys_[static_cast<std::size_t>(k)]; };
    // A latched press is passed on as held first and then followed by the present state, so a
    // quick tap reaches the input layer as down and then up.
    auto set = [&](Key k, bool v) {
        if (wentDown_[static_cast<std::size_t>(k)] && !(blockBack && k == Key::Escape))
            input::setHeld(k, true);
        input::setHeld(k, v);
    };
    // A press of the on-screen buttons brings them back; a bound key or the pad hides them.
    if (touch.left || touch.right || touch.gas || touch.brake) touchInUse_ = true;
    // A bound key that went down and up within the frame is held for this one frame.
    auto action = [&](Key k) {
        if (bound(k)) input::setHeld(k, true);
        // Looks at scan_ alone, without the latch, so the result is whether a bound key is down at
        // this moment.
        bool still = false;
        for (const bindings::ActionInfo& a : bindings::actions()) {
            if (a.key != k) continue;
            const auto act = static_cast<bindings::Action>(&a - bindings::actions().data());
            for (int slot = 0; slot < bindings::kSlots; ++slot) {
                const int sc = SDL_GetScancodeFromName(bindings::keyName(act, slot).c_str());
                if (validScan(sc) && scan_[static_cast<std::size_t>(sc)]) still = true;
            }
        }
        return still;
    };
    // The on-screen buttons and the pad's d-pad press the same keys a keyboard does.
    input::setHeld(Key::Up, action(Key::Up) || touch.gas || padUp_);
    input::setHeld(Key::Down, action(Key::Down) || touch.brake || padDown_);
    input::setHeld(Key::Left, action(Key::Left) || touch.left || padLeft_);
    input::setHeld(Key::Right, action(Key::Right) || touch.right || padRight_);
    // Kept in a variable because the handbrake axis below needs the same answer.
    const bool space = action(Key::Space);
    input::setHeld(Key::Space, space || padHandbrake_);
    // A full-screen ad keeps the pause key as it keeps the back key.
    const bool pause = action(Key::Pause);
    if (padPauseDown_ && !blockBack) input::setHeld(Key::Pause, true);
    input::setHeld(Key::Pause, !blockBack && (pause || padPause_));
    for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::F3, Key::F11}) set(k, held(k));
    set(Key::Escape, !blockBack && (held(Key::Escape) || padBack_));
    set(Key::Enter, held(Key::Enter) || padEnter_);

    input::Axes& a = input::axes();
    // Starts from zero each frame, so nothing from an earlier frame remains when there is no pad.
    a = {};
    // Declared outside the pad block because the tilt below reads it too: a stick fully right
    // gives a tilt of 0.5, and a centred one leaves the tilt to the mouse if it is free.
    float stick = 0;
    if (pad_) {
        stick = axis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
        a.steer = stick;
        a.throttle = std::max(0.0f, axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        a.brake = std::max(0.0f, axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    }
    a.handbrake = space || padHandbrake_;
    // Cleared only after all the reads above; any earlier and short taps would be lost, any later
    // and they would repeat next frame.
    wentDown_.fill(false);
    scanDown_.fill(false);
    padPauseDown_ = false;
    // A desktop has no tilt: the stick stands in, else the mouse across the window.
    if (vehicles::settings().mobileController == vehicles::MobileController::Gyro)
        a.tilt = stick != 0  ? stick * 0.5f
                 : mouseFree ? std::clamp(mouseX, -1.0f, 1.0f) * 0.5f
                             : 0.0f;
}

}  // namespace sw
