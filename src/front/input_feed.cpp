#include "front/input_feed.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/vehicle.h"

namespace sw {
namespace {

constexpr float kDeadZone = 0.18f;

int keyFor(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_UP:
            return static_cast<int>(Key::Up);
        case SDL_SCANCODE_DOWN:
            return static_cast<int>(Key::Down);
        case SDL_SCANCODE_LEFT:
            return static_cast<int>(Key::Left);
        case SDL_SCANCODE_RIGHT:
            return static_cast<int>(Key::Right);
        case SDL_SCANCODE_W:
            return static_cast<int>(Key::W);
        case SDL_SCANCODE_A:
            return static_cast<int>(Key::A);
        case SDL_SCANCODE_S:
            return static_cast<int>(Key::S);
        case SDL_SCANCODE_D:
            return static_cast<int>(Key::D);
        case SDL_SCANCODE_SPACE:
            return static_cast<int>(Key::Space);
        case SDL_SCANCODE_ESCAPE:
            return static_cast<int>(Key::Escape);
        case SDL_SCANCODE_AC_BACK:
            return static_cast<int>(Key::Escape);
        case SDL_SCANCODE_RETURN:
            return static_cast<int>(Key::Enter);
        case SDL_SCANCODE_KP_ENTER:
            return static_cast<int>(Key::Enter);
        case SDL_SCANCODE_F3:
            return static_cast<int>(Key::F3);
        case SDL_SCANCODE_F11:
            return static_cast<int>(Key::F11);
        default:
            return -1;
    }
}

float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    float v = static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
    v = std::clamp(v, -1.0f, 1.0f);
    if (std::abs(v) < kDeadZone) return 0;
    return (v - std::copysign(kDeadZone, v)) / (1 - kDeadZone);
}

}  // namespace

InputFeed::InputFeed() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (pad_ = SDL_GameControllerOpen(i))) break;
}

InputFeed::~InputFeed() {
    if (pad_) SDL_GameControllerClose(pad_);
}

void InputFeed::releaseAll() {
    keys_.fill(false);
    wentDown_.fill(false);
    padBack_ = padEnter_ = padHandbrake_ = padUp_ = padDown_ = padLeft_ = padRight_ = false;
}

bool InputFeed::event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int k = keyFor(e.key.keysym.scancode);
            if (k < 0) return false;
            bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat) {
                if (k == static_cast<int>(Key::F3)) f3_ = true;
                if (k == static_cast<int>(Key::F11)) f11_ = true;
                if (k == static_cast<int>(Key::Escape)) back_ = true;
            }
            keys_[static_cast<std::size_t>(k)] = down;
            if (down) wentDown_[static_cast<std::size_t>(k)] = true;
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                releaseAll();
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_B:
                    if (down && !padBack_) back_ = true;
                    padBack_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_A:
                    padEnter_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_X:
                    padHandbrake_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    padUp_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    padDown_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    padLeft_ = down;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    padRight_ = down;
                    break;
                default:
                    return false;
            }
            return true;
        }
        default:
            return false;
    }
}

void InputFeed::apply(const TouchControls& touch, float mouseX, bool mouseFree, bool blockBack) {
    auto held = [&](Key k) { return keys_[static_cast<std::size_t>(k)]; };
    auto set = [&](Key k, bool v) {
        if (wentDown_[static_cast<std::size_t>(k)] && !(blockBack && k == Key::Escape))
            input::setHeld(k, true);
        input::setHeld(k, v);
    };
    // The on-screen buttons and the pad's d-pad press the same keys a keyboard does.
    set(Key::Up, held(Key::Up) || touch.gas || padUp_);
    set(Key::Down, held(Key::Down) || touch.brake || padDown_);
    set(Key::Left, held(Key::Left) || touch.left || padLeft_);
    set(Key::Right, held(Key::Right) || touch.right || padRight_);
    for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::F3, Key::F11}) set(k, held(k));
    set(Key::Space, held(Key::Space) || padHandbrake_);
    set(Key::Escape, !blockBack && (held(Key::Escape) || padBack_));
    set(Key::Enter, held(Key::Enter) || padEnter_);

    input::Axes& a = input::axes();
    a = {};
    float stick = 0;
    if (pad_) {
        stick = axis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
        a.steer = stick;
        a.throttle = std::max(0.0f, axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        a.brake = std::max(0.0f, axis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    }
    a.handbrake = held(Key::Space) || padHandbrake_;
    wentDown_.fill(false);
    // A desktop has no tilt: the stick stands in, else the mouse across the window.
    if (vehicles::settings().mobileController == vehicles::MobileController::Gyro)
        a.tilt = stick != 0  ? stick * 0.5f
                 : mouseFree ? std::clamp(mouseX, -1.0f, 1.0f) * 0.5f
                             : 0.0f;
}

}  // namespace sw
